/*******************************************************************\
 Temporary directories and files.
\*******************************************************************/
#include "tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "i2string.h"

std::string get_temporary_directory(const std::string &name_template)
{
  // a buffer of the template's own size, so long templates fit
  std::vector<char> buffer(name_template.begin(), name_template.end());
  buffer.push_back(0);

  const char *dir = mkdtemp(buffer.data());
  if(dir == nullptr)
    throw "mkdtemp failed";

  return std::string(dir);
}

std::string get_temporary_file(const std::string &prefix, const std::string &suffix)
{
  // the system would cut the name at a NUL, and create another file
  // than the one whose name is returned
  if(prefix.find('\0') != std::string::npos || suffix.find('\0') != std::string::npos)
    throw std::runtime_error("temporary file name holds a NUL byte");

  const std::string base = prefix + i2string(static_cast<long>(getpid()));

  for(unsigned attempt = 0; attempt < 10000; attempt++)
  {
    std::string name = base;
    if(attempt != 0)
      name += "_" + i2string(attempt);
    name += suffix;

    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if(fd >= 0)
    {
      close(fd);
      return name;
    }

    if(errno != EEXIST)
      throw std::runtime_error("cannot create temporary file " + name);
  }

  throw std::runtime_error("cannot create temporary file " + base + suffix);
}
