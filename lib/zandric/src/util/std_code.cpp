#include "std_code.h"

codet &codet::make_block()
{
  if(get_statement()=="block")
    return *this;

  exprt tmp;
  tmp.swap(*this);
  *this=codet("block");
  move_to_operands(tmp);
  return *this;
}

// The first and last elementary statements, looking through blocks and
// labels.
const codet &codet::first_statement() const
{
  const codet *c=this;
  while(true)
  {
    const irep_idt &statement=c->get_statement();
    if(c->operands().empty() || (statement!="block" && statement!="label"))
      return *c;
    c=&to_code(c->op0());
  }
}

// The writable forms go down with the writable accessors, so that every
// node on the way is unshared before the caller writes.
codet &codet::first_statement()
{
  codet *c=this;
  while(true)
  {
    const codet &cc=*c;
    const irep_idt &statement=cc.get_statement();
    if(cc.operands().empty() || (statement!="block" && statement!="label"))
      return *c;
    c=&to_code(c->op0());
  }
}

const codet &codet::last_statement() const
{
  const codet *c=this;
  while(true)
  {
    const irep_idt &statement=c->get_statement();
    if(c->operands().empty() || (statement!="block" && statement!="label"))
      return *c;
    c=&to_code(c->operands().back());
  }
}

codet &codet::last_statement()
{
  codet *c=this;
  while(true)
  {
    const codet &cc=*c;
    const irep_idt &statement=cc.get_statement();
    if(cc.operands().empty() || (statement!="block" && statement!="label"))
      return *c;
    c=&to_code(c->operands().back());
  }
}
