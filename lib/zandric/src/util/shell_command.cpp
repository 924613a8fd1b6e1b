/*******************************************************************\
 Commands that run through the shell, and their arguments.
\*******************************************************************/
#include "shell_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  return std::system(command.c_str());
}
