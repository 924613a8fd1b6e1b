/*******************************************************************\
 Arguments of commands that run through the shell.
\*******************************************************************/
#include "shell_command.h"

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
