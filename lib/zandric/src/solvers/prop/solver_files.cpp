/*******************************************************************\
 The query and answer files of an outside solver.
\*******************************************************************/
#include "solver_files.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <util/shell_command.h>
#include <util/tempfile.h>

namespace
{

// letters, digits and "_-./": nothing a shell would read specially
bool plain_name(const std::string &name)
{
  if(name.empty())
    return false;
  for(char c : name)
    if(!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '/'))
      return false;
  return true;
}

// a new private file, or "" with the reason in error
std::string new_file(const std::string &prefix, const std::string &suffix, std::string &error)
{
  // the names go into shell commands: only fixed, plain prefixes
  assert(plain_name(prefix + suffix));
  try
  {
    return get_temporary_file(prefix, suffix);
  }
  catch(const std::exception &e)
  {
    error = e.what();
    return "";
  }
}

}

solver_filest::solver_filest(const std::string &query_prefix, const std::string &_answer_prefix,
                             const std::string &_suffix):
    answer_prefix(_answer_prefix),
    suffix(_suffix)
{
  query_file_name = new_file(query_prefix, suffix, error);
  if(!query_file_name.empty())
    query_stream.open(query_file_name, std::ios::out | std::ios::trunc);
}

solver_filest::~solver_filest()
{
  if(query_stream.is_open())
    query_stream.close();
  if(!query_file_name.empty())
    std::remove(query_file_name.c_str());
  if(!answer_file_name.empty())
    std::remove(answer_file_name.c_str());
}

void solver_filest::close_query()
{
  if(query_stream.is_open())
    query_stream.close();
}

bool solver_filest::make_answer_file()
{
  if(query_file_name.empty())
    return false;
  if(answer_file_name.empty())
    answer_file_name = new_file(answer_prefix, suffix, error);
  return !answer_file_name.empty();
}

int solver_filest::run_command(const std::string &command)
{
  return run_shell_command(command);
}
