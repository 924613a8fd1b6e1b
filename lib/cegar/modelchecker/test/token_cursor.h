// The token cursor and the error of the test checkers (bp_checker.cpp,
// smv_checker.cpp), which read the models that the back ends write.
#ifndef CEGAR_MODELCHECKER_TEST_TOKEN_CURSOR_H
#define CEGAR_MODELCHECKER_TEST_TOKEN_CURSOR_H

#include <stdexcept>
#include <string>
#include <vector>

// a model the checker cannot read
struct failure: std::runtime_error
{
  using std::runtime_error::runtime_error;
};

class token_cursort
{
public:
  token_cursort(const std::vector<std::string> &_tokens, const std::string &_what):
      tokens(_tokens), what(_what)
  {
  }

  std::vector<std::string> tokens;
  std::size_t pos = 0;

  bool at_end() const { return pos >= tokens.size(); }

  std::string peek(std::size_t ahead = 0) const
  {
    return pos + ahead < tokens.size() ? tokens[pos + ahead] : "";
  }

  std::string take()
  {
    if(pos >= tokens.size())
      throw failure("unexpected end of " + what);
    return tokens[pos++];
  }

  bool accept(const std::string &t)
  {
    if(peek() != t)
      return false;
    pos++;
    return true;
  }

  void expect(const std::string &t)
  {
    if(!accept(t))
      throw failure("expected " + t + " before " + peek());
  }

private:
  std::string what;
};

#endif
