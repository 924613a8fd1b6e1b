/*******************************************************************\
 Output files that the user names, written so that a failed write
 never costs what was there before.
\*******************************************************************/
#include "safe_output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "i2string.h"

namespace
{

// the folder part of a name, with its closing slash ("" for none)
std::string folder_of(const std::string &name)
{
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::string base_of(const std::string &name)
{
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The temporary files being written, for the signal catcher, which may
// read them at any moment: a slot's name is complete before the slot is
// marked used, and it is marked unused before it is changed again.
constexpr int pending_slots = 64;
constexpr std::size_t pending_room = 4096;
struct pending_filet
{
  volatile std::sig_atomic_t used = 0;
  char name[pending_room];
};
pending_filet pending_files[pending_slots];

// the slot that now holds `name`, -1 when none is free (or the name is too
// long to keep): such a file is not removed by the catcher
int add_pending(const std::string &name)
{
  if(name.size() >= pending_room)
    return -1;
  for(int i = 0; i < pending_slots; i++)
    if(!pending_files[i].used)
    {
      name.copy(pending_files[i].name, name.size());
      pending_files[i].name[name.size()] = 0;
      pending_files[i].used = 1;
      return i;
    }
  return -1;
}

void drop_pending(int &slot)
{
  if(slot >= 0)
    pending_files[slot].used = 0;
  slot = -1;
}

}

namespace
{

// `path` with its folder resolved (links, "." and "..") where the folder
// exists; an existing file as what it is
std::string in_resolved_folder(const std::string &path)
{
  if(char *r = realpath(path.c_str(), nullptr))
  {
    std::string text = r;
    std::free(r);
    return text;
  }
  const std::string folder = folder_of(path);
  char *r = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if(r == nullptr)
    return path;
  std::string text = r;
  std::free(r);
  return text + (text.back() == '/' ? "" : "/") + base_of(path);
}

}

std::string written_file(const std::string &name)
{
  std::string path = name;
  // as many links as the system follows in one name
  for(int hops = 0; hops < 40; hops++)
  {
    struct stat st;
    if(lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return in_resolved_folder(path);
    char text[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    if(length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
      return name;
    const std::string target(text, static_cast<std::size_t>(length));
    path = target[0] == '/' ? target : folder_of(path) + target;
  }
  return name;
}

void remove_pending_outputs()
{
  for(pending_filet &f : pending_files)
    if(f.used)
      unlink(f.name);
}

safe_output_targett::safe_output_targett(const std::string &_target):
    target(_target), replaced(_target)
{
  check_output_file(target);

  struct stat st;
  if(lstat(replaced.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
  {
    // the file the link points at, or the one a link to nothing would
    // make; a loop of links is nothing to write
    replaced = written_file(target);
    if(lstat(replaced.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return;
  }

  const bool exists = stat(replaced.c_str(), &st) == 0;
  if(exists && !S_ISREG(st.st_mode))
  {
    writing = replaced;
    return;
  }
  // a file the writer may not write is not replaced behind its back
  // either (a rename needs only the folder's permission)
  if(exists && access(replaced.c_str(), W_OK) != 0)
    return;

  // The name of the temporary file begins with a dot and the target's
  // name (shortened, so that it stays a valid name), and ends in the
  // process number and a count.
  static unsigned count = 0;
  const std::string stem = folder_of(replaced) + "." + base_of(replaced).substr(0, 200) + "." +
    i2string(static_cast<long>(getpid())) + ".";
  for(unsigned attempt = 0; attempt < 1000; attempt++)
  {
    const std::string name = stem + i2string(count++) + ".tmp";
    const int made = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if(made >= 0)
    {
      if(exists)
      {
        // the replacement keeps the target's permissions and, where
        // allowed, its owner
        if(fchown(made, st.st_uid, st.st_gid) != 0)
        {
          // not the owner: the file is the writer's, as a new file is
        }
        fchmod(made, st.st_mode & 07777);
      }
      // the file is written through this descriptor: a name can be
      // made to point elsewhere, a descriptor cannot
      fd = made;
      struct stat made_st;
      if(fstat(made, &made_st) == 0)
        made_file = std::make_pair(made_st.st_dev, made_st.st_ino);
      writing = name;
      pending = add_pending(name);
      return;
    }
    if(errno != EEXIST)
      return;
  }
}

safe_output_targett::~safe_output_targett()
{
  discard();
}

int safe_output_targett::take_descriptor()
{
  const int taken = fd;
  fd = -1;
  return taken;
}

bool safe_output_targett::commit()
{
  if(!ok())
    return false;
  if(fd >= 0)
  {
    close(fd);
    fd = -1;
  }
  if(direct())
    return true;
  // the name is still the file this writer made (not a link or another
  // file that someone put in its place)
  struct stat st;
  if(lstat(writing.c_str(), &st) != 0 || std::make_pair(st.st_dev, st.st_ino) != made_file)
  {
    drop_pending(pending);
    writing.clear();
    return false;
  }
  if(std::rename(writing.c_str(), replaced.c_str()) != 0)
  {
    discard();
    return false;
  }
  // the file is the target's now
  drop_pending(pending);
  writing = replaced;
  return true;
}

void safe_output_targett::discard()
{
  if(fd >= 0)
  {
    close(fd);
    fd = -1;
  }
  if(ok() && !direct())
  {
    std::remove(writing.c_str());
    drop_pending(pending);
    writing.clear();
  }
}

safe_ofstreamt::safe_ofstreamt(const std::string &name, std::ios::openmode mode):
    std::ostream(nullptr), target(name)
{
  // a replacement is written through the descriptor of its temporary
  // file; a direct target (a device, a FIFO) is opened here
  int fd = -1;
  if(target.ok())
    fd = target.direct()
      ? open(target.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
      : target.take_descriptor();
  if(fd >= 0)
  {
    auto file = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(
      fd, mode | std::ios::out | std::ios::trunc, static_cast<std::size_t>(BUFSIZ));
    if(file->is_open())
    {
      buffer = std::move(file);
      rdbuf(buffer.get());
      return;
    }
    close(fd);
  }
  setstate(std::ios::failbit);
}

safe_ofstreamt::~safe_ofstreamt()
{
  if(!committed)
    close_file();
}

bool safe_ofstreamt::close_file()
{
  if(!buffer)
    return false;
  auto *file = static_cast<__gnu_cxx::stdio_filebuf<char> *>(buffer.get());
  const bool closed = file->is_open() && file->close() != nullptr;
  if(!closed)
    setstate(std::ios::failbit);
  return closed;
}

bool safe_ofstreamt::commit()
{
  if(committed)
    return result;
  committed = true;
  const bool closed = close_file();
  result = closed && !fail() && target.commit();
  return result;
}

bool same_file(const std::string &a, const std::string &b)
{
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
    sa.st_ino == sb.st_ino;
}

namespace
{

// the files the run reads, by device and inode
std::map<std::pair<dev_t, ino_t>, read_filet> &read_files()
{
  static std::map<std::pair<dev_t, ino_t>, read_filet> files;
  return files;
}

}

void add_read_file(const std::string &name, const std::string &role)
{
  struct stat st;
  if(stat(name.c_str(), &st) == 0)
    read_files().emplace(std::make_pair(st.st_dev, st.st_ino), read_filet{name, role});
}

void clear_read_files()
{
  read_files().clear();
}

const read_filet *read_file_named(const std::string &output)
{
  struct stat st;
  if(read_files().empty() || stat(output.c_str(), &st) != 0)
    return nullptr;
  auto found = read_files().find(std::make_pair(st.st_dev, st.st_ino));
  return found == read_files().end() ? nullptr : &found->second;
}

void check_output_file(const std::string &output)
{
  if(const read_filet *read = read_file_named(output))
    throw std::runtime_error("the output file '" + output + "' is the " + read->role + " '" +
                             read->name + "'");
}

void fail_writes_beyond_file_size_limit()
{
  std::signal(SIGXFSZ, SIG_IGN);
}
