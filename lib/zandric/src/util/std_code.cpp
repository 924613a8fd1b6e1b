#include "std_code.h"

codet &codet::make_block()
{
  if(get_statement() == "block")
    return *this;

  exprt tmp;
  tmp.swap(*this);
  *this = codet("block");
  move_to_operands(tmp);
  return *this;
}

// The first and last elementary statements, looking through blocks and
// labels. The writable forms go down with the writable accessors, so that
// every node on the way is unshared before the caller writes.
template<typename codeT, bool first> static codeT &elementary_statement(codeT &code)
{
  codeT *c = &code;
  while(true)
  {
    const codet &cc = *c;
    const irep_idt &statement = cc.get_statement();
    if(cc.operands().empty() || (statement != "block" && statement != "label"))
      return *c;
    c = &to_code(first ? c->operands().front() : c->operands().back());
  }
}

const codet &codet::first_statement() const
{
  return elementary_statement<const codet, true>(*this);
}

codet &codet::first_statement()
{
  return elementary_statement<codet, true>(*this);
}

const codet &codet::last_statement() const
{
  return elementary_statement<const codet, false>(*this);
}

codet &codet::last_statement()
{
  return elementary_statement<codet, false>(*this);
}
