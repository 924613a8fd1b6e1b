#include "lispirep.h"

#include "irep.h"

static lispexprt lisp_string(const std::string &s)
{
  lispexprt l;
  l.kind=lispexprt::LISP_STRING;
  l.value=s;
  return l;
}

void irep2lisp(const irept &src, lispexprt &dest)
{
  dest.children.clear();
  dest.value.clear();
  dest.kind=lispexprt::LISP_LIST;

  dest.children.push_back(lisp_string(src.id_string()));

  for(const irept &child : src.get_sub())
  {
    dest.children.push_back(lisp_string(""));
    dest.children.emplace_back();
    irep2lisp(child, dest.children.back());
  }

  for(const irept::named_subt *m : {&src.get_named_sub(), &src.get_comments()})
    for(const auto &entry : *m)
    {
      dest.children.push_back(lisp_string(entry.first.as_string()));
      dest.children.emplace_back();
      irep2lisp(entry.second, dest.children.back());
    }

  lispexprt nil;
  nil.kind=lispexprt::LISP_SYMBOL;
  nil.value="nil";
  dest.children.push_back(nil);
}

void lisp2irep(const lispexprt &src, irept &dest)
{
  dest.make_nil();

  if(src.kind!=lispexprt::LISP_LIST || src.children.empty())
    return;

  dest.id(src.children[0].value);

  for(std::size_t i=1; i<src.children.size(); i++)
  {
    const lispexprt &label=src.children[i];
    if(label.is_nil())
      continue; // the tail
    if(i+1>=src.children.size())
      break; // a label without a value
    irept child;
    lisp2irep(src.children[i+1], child);
    i++;
    if(label.value.empty())
      dest.move_to_sub(child);
    else
      dest.move_to_named_sub(label.value, child);
  }
}
