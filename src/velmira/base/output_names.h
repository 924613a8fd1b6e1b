/*******************************************************************\
 The names of the files a run may write, known before it writes any:
 each output of the command line gives one name, or a family of names
 that differ by an iteration number (the numbered files of --all, the
 transition lists beside the input), and so do the names derived from
 it (its pictures). Two outputs that may name one file are found
 before the run starts.
\*******************************************************************/
#ifndef VELMIRA_BASE_OUTPUT_NAMES_H
#define VELMIRA_BASE_OUTPUT_NAMES_H

#include <functional>
#include <string>
#include <vector>

namespace velmira
{

// One name, or the names prefix + n + suffix for every iteration n >= 1
// (n in decimal without leading zeros). `owner` says which output writes
// them: names of one owner are not compared with each other (the families
// of one writer that cannot meet).
struct output_namet
{
  std::string prefix;
  std::string suffix;
  bool numbered = false;
  std::string owner;
  std::string role;
};

// The name of `file`, or, when it depends on the iteration, the family
// that `name_of(n)` gives (the function is asked for two iterations: the
// parts that stay are the prefix and the suffix). A single name is the
// file it will be (written_file: links followed, a link to nothing to the
// file it would make); a family's folder is resolved when it exists, so
// that two spellings of one folder are one.
output_namet output_name(const std::function<std::string(unsigned)> &name_of,
                         const std::string &owner, const std::string &role);

// whether some name belongs to both
bool may_name_one_file(const output_namet &a, const output_namet &b);

// Refuses, with std::runtime_error "<role> and <role> name one file", the
// first two names of different owners that may name one file. A family's
// names that are links now count each as the file it names (an owner of
// its own: "<role> through the link '<name>'").
void check_distinct_outputs(const std::vector<output_namet> &names);

}

#endif
