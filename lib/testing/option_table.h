// The options that a Markdown table documents, held against the option
// string that a command line is parsed with, so that a tool's table of
// options stays complete as options come and go.
#ifndef VELMIRA_TESTING_OPTION_TABLE_H
#define VELMIRA_TESTING_OPTION_TABLE_H

#include <set>
#include <sstream>
#include <string>

#include <util/cmdline.h>

// every option of `optstring` as it is typed: "--name" for a long option,
// "-x" for a letter
inline std::set<std::string> parser_option_names(const char *optstring)
{
  cmdlinet cmdline;
  const char *argv[] = {"program", nullptr};
  cmdline.parse(1, argv, optstring);
  std::set<std::string> names;
  for(const cmdlinet::optiont &option : cmdline.options)
    names.insert(option.is_long ? "--" + option.long_name : std::string("-") + option.letter);
  return names;
}

// The names in backquotes that begin with '-' in the first cell of the
// table rows after the line `heading` of `markdown`, up to the next
// heading.
inline std::set<std::string> table_option_names(const std::string &markdown,
                                                const std::string &heading)
{
  std::set<std::string> names;
  std::istringstream in(markdown);
  std::string line;
  bool inside = false;
  while(std::getline(in, line))
  {
    if(line == heading)
      inside = true;
    else if(inside && line.compare(0, 1, "#") == 0)
      break;
    else if(inside && line.compare(0, 1, "|") == 0)
    {
      const std::string cell = line.substr(1, line.find('|', 1) - 1);
      for(std::string::size_type open = cell.find('`'); open != std::string::npos;)
      {
        const std::string::size_type close = cell.find('`', open + 1);
        if(close == std::string::npos)
          break;
        const std::string name = cell.substr(open + 1, close - open - 1);
        if(name.compare(0, 1, "-") == 0)
          names.insert(name);
        open = cell.find('`', close + 1);
      }
    }
  }
  return names;
}

// "" when the table under `heading` names exactly the options of
// `optstring`; otherwise one line per option the table lacks and per name
// in it that is no option
inline std::string option_table_differences(const std::string &markdown, const std::string &heading,
                                            const char *optstring)
{
  const std::set<std::string> table = table_option_names(markdown, heading);
  const std::set<std::string> parser = parser_option_names(optstring);
  std::string differences;
  for(const std::string &name : parser)
    if(table.count(name) == 0)
      differences += name + " is missing from the table\n";
  for(const std::string &name : table)
    if(parser.count(name) == 0)
      differences += name + " is in the table but no option\n";
  return differences;
}

#endif
