/*******************************************************************\
 Running an outside tool of the CVC Lite answer form and reading its
 answer.
\*******************************************************************/
#include "text_dec.h"

#include <cstdint>
#include <fstream>
#include <iostream>

#include <util/str_getline.h>

namespace
{

bool begins_with(const std::string &text, const char *word)
{
  return text.compare(0, std::char_traits<char>::length(word), word) == 0;
}

}

void end_text_query(std::ostream &out)
{
  out << "QUERY FALSE;" << '\n' << std::flush;
  out << "COUNTERMODEL;" << '\n' << std::flush;
}

void run_text_tool(solver_filest &files, const std::string &tool, messaget &message)
{
  files.close_query();

  // without both files there is no command to run: the answer then reads
  // as missing
  if(files.make_answer_file())
    solver_filest::run_command(tool + " " + files.query_file_name + " > " + files.answer_file_name +
                               " 2>&1");
  else
    message.print(1, files.error);

  message.print(6, "Reading result from CVCL");
}

decision_proceduret::resultt read_text_answer(const std::string &answer_file_name, text_propt &prop,
                                              messaget &message)
{
  std::ifstream in;
  if(!answer_file_name.empty())
    in.open(answer_file_name);

  std::string line;
  while(str_getline(in, line))
  {
    if(begins_with(line, "Invalid."))
    {
      prop.literal_values.clear();
      prop.literal_values.resize(prop.variable_limit(), tvt::unknown());

      while(str_getline(in, line))
        if(begins_with(line, "ASSERT "))
          read_text_assert(in, line, prop, message);

      return decision_proceduret::D_SATISFIABLE;
    }

    if(begins_with(line, "Valid."))
      return decision_proceduret::D_UNSATISFIABLE;
  }

  message.print(1, "Unexpected result from CVC-Lite");
  return decision_proceduret::D_ERROR;
}

void read_text_assert(std::istream &in, std::string &line, text_propt &prop, messaget &message)
{
  std::string rest = line.substr(7);
  if(rest.empty())
    return;

  if(rest[0] == '(')
  {
    // the value of another name, on the next line up to its last ")"
    const std::size_t space = rest.find(' ');
    const std::string identifier =
      space == std::string::npos ? rest.substr(1) : rest.substr(1, space - 1);

    if(!str_getline(in, line))
      return;

    const std::size_t close = line.rfind(')');
    if(close == std::string::npos)
      return;
    std::size_t start = line.find_first_not_of(' ');
    if(start > close)
      start = close;

    std::cout << ">" << identifier << "< = >" << line.substr(start, close - start) << "<"
              << std::endl;
    return;
  }

  bool value = true;
  if(begins_with(rest, "NOT "))
  {
    rest.erase(0, 4);
    value = false;
  }

  // a literal is "l" and its number, perhaps with the ";"; anything else
  // (another name that happens to begin with "l") is not ours
  if(rest.empty() || rest[0] != 'l')
    return;
  std::size_t end = 1;
  std::uint64_t number = 0;
  bool too_large = false;
  while(end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
  {
    number = number * 10 + static_cast<unsigned>(rest[end] - '0');
    if(number > 0xFFFFFFFFu)
      too_large = true, number = 0xFFFFFFFFu;
    end++;
  }
  if(end == 1 || (end < rest.size() && rest.substr(end) != ";"))
    return;

  if(too_large || number >= prop.variable_limit())
  {
    message.print(
      2, "warning: ignoring the counter-model value of unknown literal " + rest.substr(0, end));
    return;
  }

  prop.literal_values[static_cast<std::size_t>(number)] = tvt(value);
}
