/*
 * Carries a model's text from file to verdict for the test checkers. check_file reads the file and
 * hands its text to the checker's callback, which can split it with tokenize and build expression
 * trees through token_cursort::binary and make_node. evaluatort then computes those trees over a
 * state in three values: 0, 1 and unknown. state_spacet numbers states as they are found, and
 * explore and path rely on that numbering. Errors travel as exceptions up to check_file, which
 * prints them.
 */
#include "checker_common.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

std::vector<std::string> tokenize(const std::string &text, const lexicont &lexicon)
{
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while(i < text.size())
  {
    const char c = text[i];
    if(isspace(static_cast<unsigned char>(c)))
    {
      i++;
      continue;
    }
    if(text.compare(i, lexicon.comment.size(), lexicon.comment) == 0 &&
       (lexicon.not_comment.empty() ||
        text.compare(i, lexicon.not_comment.size(), lexicon.not_comment) != 0))
    {
      while(i < text.size() && text[i] != '\n')
        i++;
      continue;
    }
    // j marks the token's end. What word_start accepts must also satisfy word_char, or j stays at
    // i and the loop never advances.
    std::size_t j = i;
    if(lexicon.numbers && isdigit(static_cast<unsigned char>(c)))
      while(j < text.size() && isdigit(static_cast<unsigned char>(text[j])))
        j++;
    else if(lexicon.word_start(c))
      while(j < text.size() && lexicon.word_char(text[j]) && text.compare(j, 2, "..") != 0)
        j++;
    else
    {
      // The first match wins, so a longer operator must be listed before its own prefix. Operators
      // come before punctuation, which keeps ":=" in one piece.
      for(const std::string &op : lexicon.operators)
        if(text.compare(i, op.size(), op) == 0)
        {
          j = i + op.size();
          break;
        }
      if(j == i)
      {
        if(lexicon.punctuation.find(c) == std::string::npos)
          throw failure(std::string("unexpected character '") + c + "'");
        j = i + 1;
      }
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

nodep make_node(node::kindt kind, std::vector<nodep> ops, int value)
{
  nodep n = std::make_shared<node>();
  n->kind = kind;
  n->ops = std::move(ops);
  n->value = value;
  return n;
}

int evaluatort::eval(const nodep &n) const
{
  switch(n->kind)
  {
  case node::CONST: return n->value;
  case node::VAR: return current[n->value];
  case node::NEXT: return next == nullptr ? unknown : (*next)[n->value];
  case node::DEFINE: return eval((*definitions)[n->value].second);
  case node::NONDET: return unknown;
  case node::NOT:
  {
    const int a = eval(n->ops[0]);
    return a == unknown ? unknown : !a;
  }
  case node::AND:
  case node::OR:
  {
    const int a = eval(n->ops[0]), b = eval(n->ops[1]);
    // The dominant value settles the result alone: 0 & unknown is 0, while 1 & unknown stays
    // unknown.
    const int dominant = n->kind == node::AND ? 0 : 1;
    if(a == dominant || b == dominant)
      return dominant;
    if(a == unknown || b == unknown)
      return unknown;
    return !dominant;
  }
  case node::IMPLIES:
  {
    const int a = eval(n->ops[0]);
    // A false premise or a true conclusion is enough, so unknown -> 1 gives 1, but unknown -> 0
    // stays unknown.
    if(a == 0)
      return 1;
    const int b = eval(n->ops[1]);
    if(b == 1)
      return 1;
    return a == unknown || b == unknown ? unknown : 0;
  }
  case node::SCHOOSE:
  {
    // taken when the first holds, not taken when only the second does
    const int a = eval(n->ops[0]), b = eval(n->ops[1]);
    if(a == 1)
      return 1;
    if(a == 0 && b == 1)
      return 0;
    // Also reached when both are 0, which leaves the choice free.
    return unknown;
  }
  case node::CASE:
    // Operands alternate condition and value. An unknown condition ends the search, since a later
    // branch might not be the one taken.
    for(std::size_t i = 0; i < n->ops.size(); i += 2)
    {
      const int c = eval(n->ops[i]);
      if(c == unknown)
        return unknown;
      if(c)
        return eval(n->ops[i + 1]);
    }
    throw failure("no case applies");
  case node::SET: throw failure("a set where a value is expected");
  case node::AG: throw failure("a temporal operator inside an expression");
  default: break;
  }
  const int a = eval(n->ops[0]), b = eval(n->ops[1]);
  // Must precede the comparisons: unknown is -1, and two unknowns would otherwise compare as
  // equal.
  if(a == unknown || b == unknown)
    return unknown;
  switch(n->kind)
  {
  case node::IFF:
  case node::EQ: return a == b;
  case node::NEQ: return a != b;
  case node::LT: return a < b;
  case node::GT: return a > b;
  case node::LE: return a <= b;
  case node::GE: return a >= b;
  case node::PLUS: return a + b;
  default: throw failure("unknown operator");
  }
}

// Each precedence level passes the next tighter one as operand. For a, b, c, LEFT builds ((a b) c)
// and RIGHT recurses to (a (b c)); ONCE stops after (a b) and leaves the rest to the caller. At
// the end peek gives "", which matches no operator.
nodep token_cursort::binary(const std::function<nodep()> &operand, operatorst operators,
                            groupingt grouping)
{
  nodep left = operand();
  while(true)
  {
    const std::string t = peek();
    const auto *o = operators.begin();
    while(o != operators.end() && t != o->first)
      o++;
    if(o == operators.end())
      return left;
    pos++;
    if(grouping == groupingt::RIGHT)
      return make_node(o->second, {left, binary(operand, operators, grouping)});
    left = make_node(o->second, {left, operand()});
    if(grouping == groupingt::ONCE)
      return left;
  }
}

void state_spacet::add(const statet &s, long from, int taken)
{
  // Keeping the first predecessor makes path shortest under breadth-first order.
  if(index.count(s))
    return;
  if(states.size() >= 2000000)
    throw failure("state space too large");
  index[s] = states.size();
  states.push_back(s);
  predecessors.push_back({from, taken});
}

long state_spacet::explore(const std::function<bool(long)> &step)
{
  // Goes by index and rereads the size because step may append to states, which can move its
  // elements.
  for(std::size_t i = 0; i < states.size(); i++)
    if(step(long(i)))
      return long(i);
  return -1;
}

std::vector<long> state_spacet::path(long last) const
{
  std::vector<long> result;
  // Walks back until the -1 of a first state, inserting in front to get forward order.
  for(long i = last; i >= 0; i = predecessors[i].state)
    result.insert(result.begin(), i);
  return result;
}

command_linet read_command_line(int argc, char **argv, const std::string &option)
{
  command_linet result;
  for(int i = 1; i < argc; i++)
  {
    const std::string arg = argv[i];
    if(arg == option)
      result.option = true;
    else if(arg[0] != '-')
      result.file = arg;
  }
  return result;
}

bool check_file(const std::string &tool, const std::string &file,
                const std::function<void(const std::string &)> &check)
{
  try
  {
    std::ifstream in(file);
    if(!in)
      throw failure("cannot open " + file);
    std::stringstream text;
    text << in.rdbuf();
    check(text.str());
    return true;
  }
  catch(const std::exception &e)
  {
    // Standard exceptions from the callback, such as those of std::stoi, end here as well as
    // failure.
    std::cerr << tool << ": " << file << ": " << e.what() << "\n";
    return false;
  }
}
