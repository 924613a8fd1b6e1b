/*******************************************************************\
 Text helpers.
\*******************************************************************/
#include "str_getline.h"

#include <cstring>
#include <istream>

std::istream &str_getline(std::istream &in, std::string &line)
{
  line.clear();

  // chunks are NUL-terminated texts, so a NUL read from the stream
  // cuts off the rest of its chunk
  const std::size_t chunk_size = 4095;
  char chunk[chunk_size + 1];
  std::size_t used = 0;

  auto flush = [&]()
  {
    chunk[used] = 0;
    line.append(chunk, std::strlen(chunk));
    used = 0;
  };

  while(!in.fail())
  {
    char ch;
    if(!in.get(ch))
      break;
    if(ch == '\r')
      continue;
    if(ch == '\n')
      break;
    chunk[used++] = ch;
    if(used == chunk_size)
      flush();
  }

  flush();
  return in;
}

void strstream2string(const std::ostringstream &stream, std::string &s)
{
  s = stream.str();
}
