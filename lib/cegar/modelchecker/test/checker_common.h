// What the two test model checkers (bp_checker.cpp, smv_checker.cpp) share:
// the error of a model they cannot read, the tokenizer and the token cursor
// with its operator-precedence reading of expressions, the expressions over
// values of which some may not be known yet, the breadth-first state space,
// and the frame of their main.
#ifndef CEGAR_MODELCHECKER_TEST_CHECKER_COMMON_H
#define CEGAR_MODELCHECKER_TEST_CHECKER_COMMON_H

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// a model the checker cannot read
struct failure: std::runtime_error
{
  using std::runtime_error::runtime_error;
};

// --- tokens

// How a language's text splits into tokens: white space and comments to the
// end of the line are dropped; then come numbers (where the language has
// them apart from words), words, the operators (the first of the list that
// stands there) and the punctuation characters; anything else is an error.
struct lexicont
{
  std::string comment;     // starts a comment
  std::string not_comment; // except where this stands (empty: never)
  bool numbers = false;    // a run of digits is a token of its own
  bool (*word_start)(char) = nullptr;
  bool (*word_char)(char) = nullptr; // a word also ends before ".."
  std::vector<std::string> operators;
  std::string punctuation;
};

std::vector<std::string> tokenize(const std::string &text, const lexicont &lexicon);

// --- expressions, over 0, 1 (false, true), numbers and unknown

// the value of an expression that a value not known (a next-state value not
// yet chosen, a nondeterministic choice) decides
const int unknown = -1;

struct node;
typedef std::shared_ptr<node> nodep;

struct node
{
  enum kindt
  {
    CONST,
    VAR,
    NEXT,
    DEFINE,
    NONDET,
    NOT,
    AND,
    OR,
    IMPLIES,
    IFF,
    EQ,
    NEQ,
    LT,
    GT,
    LE,
    GE,
    PLUS,
    CASE,
    SET,
    SCHOOSE,
    AG
  } kind;
  int value = 0; // CONST, or the variable's slot / the definition's number
  std::vector<nodep> ops;
};

nodep make_node(node::kindt kind, std::vector<nodep> ops = {}, int value = 0);

// named expressions (SMV's DEFINE), in their order
typedef std::vector<std::pair<std::string, nodep>> definitionst;

// evaluation over a state and a (partly known) next state
class evaluatort
{
public:
  evaluatort(const std::vector<int> &_current, const std::vector<int> *_next,
             const definitionst *_definitions = nullptr):
      current(_current),
      next(_next), definitions(_definitions)
  {
  }

  // a value, or unknown where an unknown value decides
  int eval(const nodep &n) const;

private:
  const std::vector<int> &current;
  const std::vector<int> *next;
  const definitionst *definitions;
};

// --- reading

class token_cursort
{
public:
  token_cursort(const std::vector<std::string> &_tokens, const std::string &_what):
      tokens(_tokens), what(_what)
  {
  }

  std::vector<std::string> tokens;
  std::size_t pos = 0;

  void restart(const std::vector<std::string> &_tokens)
  {
    tokens = _tokens;
    pos = 0;
  }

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

  // how operands of one level of precedence join: any number grouped to the
  // left, two at the most, or any number grouped to the right
  enum class groupingt
  {
    LEFT,
    ONCE,
    RIGHT
  };
  typedef std::initializer_list<std::pair<const char *, node::kindt>> operatorst;

  // operands read by operand joined by the operators
  nodep binary(const std::function<nodep()> &operand, operatorst operators, groupingt grouping);

private:
  std::string what;
};

// --- the search

typedef std::vector<int> statet;

// The states found, in the order found (breadth-first where they are
// explored in that order), each with the one it was first reached from
// (-1: a first state) and whether the step there jumped.
class state_spacet
{
public:
  struct predecessort
  {
    long state;
    int taken;
  };
  std::vector<statet> states;
  std::vector<predecessort> predecessors;

  // adds s unless it is known
  void add(const statet &s, long from, int taken = 0);

  // calls step on every state in order, those that it adds included, until
  // it returns true: the number of that state, or -1
  long explore(const std::function<bool(long)> &step);

  // the states of the path from a first state to last
  std::vector<long> path(long last) const;

private:
  std::map<statet, std::size_t> index;
};

// --- main

// the model file (the last argument that is not an option) and whether the
// one option that the checker heeds is given
struct command_linet
{
  std::string file;
  bool option = false;
};

command_linet read_command_line(int argc, char **argv, const std::string &option);

// reads the file and hands its text to check; a file that cannot be read
// and a failure of check are reported on standard error as
// "<tool>: <file>: <what>". Whether it succeeded.
bool check_file(const std::string &tool, const std::string &file,
                const std::function<void(const std::string &)> &check);

#endif
