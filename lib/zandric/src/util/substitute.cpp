#include "substitute.h"

#include <cassert>

void substitute(std::string &text, const std::string &what, const std::string &by)
{
  assert(!what.empty());
  // every search starts again at the front, so a by that contains what
  // would be replaced for ever
  assert(by.find(what) == std::string::npos);

  while(true)
  {
    std::string::size_type pos = text.find(what);
    if(pos == std::string::npos)
      return;
    text.replace(pos, what.size(), by);
  }
}
