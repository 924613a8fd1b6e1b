/*******************************************************************\
 Temporary directories and files.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_TEMPFILE_H
#define ZANDRIC_UTIL_TEMPFILE_H

#include <string>

// creates a new directory from a template whose last six characters
// are X and returns its path; throws "mkdtemp failed"
std::string get_temporary_directory(const std::string &name_template);

// creates a new, empty file readable and writable only by its owner,
// named prefix + process id + suffix (for example sat_4242.cnf), and
// returns its name. The file is created exclusively and never through
// a link; when the name is taken, "_" and a count go before the suffix
// (sat_4242_1.cnf). Throws a std::runtime_error when no file can be made,
// or when prefix or suffix holds a NUL byte.
std::string get_temporary_file(const std::string &prefix, const std::string &suffix);

#endif
