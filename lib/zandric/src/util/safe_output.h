/*******************************************************************\
 Output files that the user names, written so that a failed write
 never costs what was there before.

 A name that does not exist yet, or an existing regular file, is
 written to a fresh temporary file in the same folder, which replaces
 the target (by a rename) only when the whole write succeeded; on
 failure only the temporary file is removed, and the target is left as
 it was. An existing file that is not a regular file (a device, a
 FIFO, a terminal) is written directly and never removed. A symbolic
 link stays a link: the file it points at is the one replaced.

 Files that a tool names and owns itself (in its private directories)
 need none of this.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SAFE_OUTPUT_H
#define ZANDRIC_UTIL_SAFE_OUTPUT_H

#include <fstream>
#include <string>

// The file to write in place of a named target, and the replacement of
// the target by it. An outside program can write the file (path()).
class safe_output_targett
{
public:
  // Chooses the file to write for `target` and, for a replacement,
  // creates it (empty, with the target's permissions, or the usual
  // ones of a new file). When no temporary file can be made in the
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
  // the name the user gave
  const std::string &name() const { return target; }
  // true when the target is written directly
  bool direct() const { return writing == replaced; }

  // The written file takes the target's place (nothing to do for a
  // direct write). False when that fails; the temporary file is then
  // removed and the target is as it was.
  bool commit();
  // removes the temporary file; the target is left as it was
  void discard();

private:
  std::string target;
  // the file that is replaced (the target, or what its link points at)
  std::string replaced;
  std::string writing;
};

// An output file stream on a safe_output_targett: what is written goes
// to the file only when commit() succeeds. A stream that is destroyed
// without commit() leaves the target as it was.
class safe_ofstreamt: public std::ofstream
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
  bool committed = false;
  bool result = false;
};

// whether both names exist and are the same file (one device and inode,
// so that ./a and a, or a link and its file, are the same)
bool same_file(const std::string &a, const std::string &b);

#endif
