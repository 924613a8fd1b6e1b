/*******************************************************************\
 Reading DIMACS CNF text.
\*******************************************************************/
#include "read_dimacs_cnf.h"

#include <cstdlib>
#include <istream>
#include <string>
#include <vector>

namespace
{

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

void read_dimacs_cnf(std::istream &in, cnft &dest)
{
  // a clause may span several lines
  bvt pending;
  std::string line;

  while(std::getline(in, line))
  {
    line += ' ';

    // the tokens with their start positions
    std::vector<std::pair<std::size_t, std::string>> tokens;
    for(std::size_t i = 0; i < line.size();)
    {
      if(is_blank(line[i]))
      {
        i++;
        continue;
      }
      const std::size_t start = i;
      while(i < line.size() && !is_blank(line[i]))
        i++;
      tokens.emplace_back(start, line.substr(start, i - start));
    }

    // the position of the last letter on the line: every token that
    // starts at or before it is a word or stands before one
    std::size_t last_letter = std::string::npos;
    for(std::size_t i = 0; i < line.size(); i++)
      if(is_letter(line[i]))
        last_letter = i;

    for(const auto &[start, token] : tokens)
    {
      if(token == "c" || token == "p")
        break; // comment or problem line

      if(last_letter != std::string::npos && start <= last_letter)
        continue;

      const long value = std::strtol(token.c_str(), nullptr, 10);

      // the constants' variable number and beyond name no variable
      const long limit = static_cast<long>(literalt::const_var_no());
      if(value >= limit || value <= -limit)
        continue;

      if(value == 0)
      {
        bvt clause;
        cnft::eliminate_duplicates(pending, clause);
        dest.lcnf(clause);
        pending.clear();
        continue;
      }

      const unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
      pending.push_back(literalt(v, value < 0));
      if(v >= dest.no_variables())
        dest.set_no_variables(v + 1);
    }
  }
}
