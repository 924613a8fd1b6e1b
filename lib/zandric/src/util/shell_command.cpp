/*******************************************************************\
 Running outside programs through the shell: quoting of arguments,
 and the query and answer files of an outside solver.
\*******************************************************************/
#include "shell_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "tempfile.h"

std::string shell_quote(const std::string &argument)
{
  std::string result = "'";
  for(char ch : argument)
  {
    if(ch == '\'')
      result += "'\\''";
    else
      result += ch;
  }
  result += "'";
  return result;
}

int run_shell_command(const std::string &command)
{
  // what this process buffered must come before what the command writes
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  return std::system(command.c_str());
}

namespace
{

std::string make_file(const std::string &prefix)
{
  try
  {
    return get_temporary_file(prefix, ".tmp");
  }
  catch(const std::runtime_error &)
  {
    return "";
  }
}

} // namespace

solver_filest::solver_filest(const std::string &query_prefix, const std::string &_answer_prefix):
    answer_prefix(_answer_prefix)
{
  query_file_name = make_file(query_prefix);
  if(query_file_name.empty())
    query_stream.setstate(std::ios::failbit);
  else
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

void solver_filest::make_answer_file()
{
  if(query_stream.is_open())
    query_stream.close();

  if(answer_file_name.empty())
    answer_file_name = make_file(answer_prefix);
}

void solver_filest::open_answer(std::ifstream &in) const
{
  if(answer_file_name.empty())
    in.setstate(std::ios::failbit);
  else
    in.open(answer_file_name);
}
