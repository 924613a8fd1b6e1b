/*******************************************************************\
 S-expressions: a permissive reader, a printer and a read-print loop.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_LISPEXPR_H
#define ZANDRIC_UTIL_LISPEXPR_H

#include <string>
#include <vector>

class lispexprt
{
public:
  enum kindt
  {
    LISP_STRING = 0,
    LISP_SYMBOL = 1,
    LISP_NUMBER = 2,
    LISP_LIST = 3
  };

  std::vector<lispexprt> children;
  kindt kind;
  std::string value;

  lispexprt(): kind(LISP_SYMBOL) { }
  // copying, moving and releasing work with explicit work lists, so
  // the depth of a node does not matter
  lispexprt(const lispexprt &other);
  lispexprt(lispexprt &&other) noexcept = default;
  lispexprt &operator=(const lispexprt &other);
  lispexprt &operator=(lispexprt &&other) noexcept;
  ~lispexprt();

  // false on success, true on failure; nested lists are read without
  // recursion
  bool parse(const std::string &s);
  // parses one node at pos and leaves pos after it and the blanks that follow
  bool parse(const std::string &s, unsigned &pos);

  std::string expr2string() const;

  bool is_nil() const;
};

std::string escape(const std::string &s);

// reads lines from standard input and prints each parsed line
int test_lispexpr();

#endif
