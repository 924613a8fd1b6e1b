/*******************************************************************\
 Output files that the user names, written so that a failed write
 never costs what was there before.

 A name that does not exist yet, or an existing regular file, is
 written to a fresh temporary file in the same folder, which replaces
 the target (by a rename) only when the whole write succeeded; on
 failure only the temporary file is removed, and the target is left as
 it was. An existing file that is not a regular file (a device, a
 FIFO, a terminal) is written directly and never removed. A symbolic
 link stays a link: the file it points at is the one replaced, or, for
 a link to nothing, the file it would make. The temporary file is
 written through the descriptor that made it, never opened again by
 name.

 No output takes the place of a file that the run reads (its input
 files, a predicate file, the files a C source includes): the files
 read are known by device and inode, so that no other name of one (./a,
 a link to it) is written either.

 Files that a tool names and owns itself (in its private directories)
 need none of this.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SAFE_OUTPUT_H
#define ZANDRIC_UTIL_SAFE_OUTPUT_H

#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

#include <sys/types.h>

// The file to write in place of a named target, and the replacement of
// the target by it. An outside program can write the file (path()).
class safe_output_targett
{
public:
  // Chooses the file to write for `target` and, for a replacement,
  // creates it (empty, with the target's permissions, or the usual
  // ones of a new file). A target that is a file the run reads is
  // refused (check_output_file). When no temporary file can be made in the
  // target's folder, or the target is a file the process may not write,
  // there is nothing to write: ok() is false.
  explicit safe_output_targett(const std::string &target);
  // an uncommitted temporary file is removed
  ~safe_output_targett();

  safe_output_targett(const safe_output_targett &) = delete;
  safe_output_targett &operator=(const safe_output_targett &) = delete;

  bool ok() const { return !writing.empty(); }
  // the file to write: the temporary file, or the target itself
  const std::string &path() const { return writing; }
  // The open descriptor of the temporary file, -1 for a direct write (or
  // once taken). take_descriptor() hands it over: the caller closes it.
  int descriptor() const { return fd; }
  int take_descriptor();
  // the name the user gave
  const std::string &name() const { return target; }
  // true when the target is written directly
  bool direct() const { return writing == replaced; }

  // The written file takes the target's place (nothing to do for a
  // direct write). False when that fails, or when the temporary file's
  // name no longer names the file made (something was put in its place,
  // which is left alone); the temporary file is then removed and the
  // target is as it was.
  bool commit();
  // removes the temporary file; the target is left as it was
  void discard();

private:
  std::string target;
  // the file that is replaced (the target, or what its link points at)
  std::string replaced;
  std::string writing;
  int fd = -1;
  // the device and inode of the temporary file made
  std::pair<dev_t, ino_t> made_file{};
  // the temporary file's place among those the signal catcher removes
  int pending = -1;
};

// Removes every temporary file of a safe_output_targett that has not yet
// taken its target's place or been removed; the targets stay as they were.
// Only async-signal-safe calls: the signal catcher calls it.
void remove_pending_outputs();

// An output file stream on a safe_output_targett: what is written goes
// to the file only when commit() succeeds. A stream that is destroyed
// without commit() leaves the target as it was.
class safe_ofstreamt: public std::ostream
{
public:
  // opened for output, truncated, with the further flags of `mode`
  explicit safe_ofstreamt(const std::string &name, std::ios::openmode mode = std::ios::out);
  ~safe_ofstreamt() override;

  // Flushes and closes the stream and puts the file in place. False
  // when anything written was lost (the stream failed, or the file
  // could not be opened or replaced); the target is then as it was
  // (a direct write excepted, which has no earlier content to keep).
  // A second call returns the result of the first.
  bool commit();

  const std::string &name() const { return target.name(); }

private:
  safe_output_targett target;
  std::unique_ptr<std::streambuf> buffer;
  bool committed = false;
  bool result = false;

  // flushes and closes the file; false when that failed
  bool close_file();
};

// The file that writing to `name` makes or replaces: the name itself, or,
// for a symbolic link, what it points at (a link to nothing included,
// through any chain of links), the folder resolved where it exists. A
// chain of links that does not end (a loop) gives the name as it is.
std::string written_file(const std::string &name);

// whether both names exist and are the same file (one device and inode,
// so that ./a and a, or a link and its file, are the same)
bool same_file(const std::string &a, const std::string &b);

// A file that the run reads, as it was named, and what it is to the run
// ("input file", "predicate file", "included file").
struct read_filet
{
  std::string name;
  std::string role;
};

// Remembers a file that the run reads, by its device and inode as they
// are now; nothing for a name that does not exist. A file remembered
// already keeps its first name and role.
void add_read_file(const std::string &name, const std::string &role);
// forgets every file remembered (a new run in the same process)
void clear_read_files();
// the remembered file that `output` names, when it names one
const read_filet *read_file_named(const std::string &output);
// Refuses an output that would take the place of a file the run reads:
// std::runtime_error "the output file '" output "' is the " role " '"
// name "'".
void check_output_file(const std::string &output);

// While it lives, the files remembered are those of one run: none when it
// begins, and none are left when it ends.
class read_files_scopet
{
public:
  read_files_scopet() { clear_read_files(); }
  ~read_files_scopet() { clear_read_files(); }
  read_files_scopet(const read_files_scopet &) = delete;
  read_files_scopet &operator=(const read_files_scopet &) = delete;
};

// A write beyond the process's file-size limit (RLIMIT_FSIZE) fails as on
// a full disk, instead of ending the process by SIGXFSZ with its temporary
// files left behind; the tools' outputs then report "failed to write".
void fail_writes_beyond_file_size_limit();

#endif
