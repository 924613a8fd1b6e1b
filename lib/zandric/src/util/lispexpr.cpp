#include "lispexpr.h"

#include <cctype>
#include <iostream>
#include <strings.h>

std::string escape(const std::string &s)
{
  std::string result;
  for(char c : s)
  {
    if(c == '\\' || c == '"')
      result += '\\';
    result += c;
  }
  return result;
}

bool lispexprt::is_nil() const
{
  return kind == LISP_SYMBOL && strcasecmp(value.c_str(), "nil") == 0;
}

lispexprt::lispexprt(const lispexprt &other): kind(other.kind), value(other.value)
{
  // each pending pair is a copied node whose children are still to copy
  std::vector<std::pair<const lispexprt *, lispexprt *>> work{{&other, this}};

  while(!work.empty())
  {
    const lispexprt &src = *work.back().first;
    lispexprt &dest = *work.back().second;
    work.pop_back();

    // the children are all made before any is filled, so the pointers
    // into dest.children stay valid
    dest.children.resize(src.children.size());
    for(std::size_t i = 0; i < src.children.size(); i++)
    {
      dest.children[i].kind = src.children[i].kind;
      dest.children[i].value = src.children[i].value;
      if(!src.children[i].children.empty())
        work.emplace_back(&src.children[i], &dest.children[i]);
    }
  }
}

lispexprt &lispexprt::operator=(const lispexprt &other)
{
  if(&other != this)
  {
    lispexprt copy(other);
    *this = std::move(copy);
  }
  return *this;
}

lispexprt &lispexprt::operator=(lispexprt &&other) noexcept
{
  if(&other != this)
  {
    // the old children go to a temporary, whose destructor takes them
    // apart without recursion
    lispexprt old;
    old.children.swap(children);
    children.swap(other.children);
    kind = other.kind;
    value.swap(other.value);
  }
  return *this;
}

lispexprt::~lispexprt()
{
  if(children.empty())
    return;

  // nodes are taken out of their parents before they are destroyed, so
  // every destructor below sees no children
  std::vector<lispexprt> work;
  work.swap(children);

  while(!work.empty())
  {
    std::vector<lispexprt> grandchildren;
    grandchildren.swap(work.back().children);
    work.pop_back();
    for(lispexprt &child : grandchildren)
    {
      if(!child.children.empty())
        work.push_back(std::move(child));
    }
  }
}

static void skip_blanks(const std::string &s, unsigned &pos)
{
  while(pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
    pos++;
}

bool lispexprt::parse(const std::string &s)
{
  unsigned pos = 0;
  return parse(s, pos);
}

static lispexprt nil_symbol()
{
  lispexprt nil;
  nil.kind = lispexprt::LISP_SYMBOL;
  nil.value = "nil";
  return nil;
}

// Reads a string, number or symbol at pos.
static void parse_atom(lispexprt &dest, const std::string &s, unsigned &pos)
{
  const char ch = pos < s.size() ? s[pos] : 0;

  if(ch == '"')
  {
    dest.kind = lispexprt::LISP_STRING;
    pos++;
    while(pos < s.size() && s[pos] != '"')
    {
      if(s[pos] == '\\')
      {
        pos++;
        if(pos >= s.size())
          break;
      }
      dest.value += s[pos];
      pos++;
    }
    if(pos < s.size())
      pos++; // the closing quote
  }
  else if(isdigit(static_cast<unsigned char>(ch)))
  {
    dest.kind = lispexprt::LISP_NUMBER;
    while(pos < s.size() && (isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.'))
      dest.value += s[pos++];
  }
  else
  {
    dest.kind = lispexprt::LISP_SYMBOL;
    while(pos < s.size() && s[pos] != ' ' && s[pos] != '\t' && s[pos] != ')' && s[pos] != '.')
      dest.value += s[pos++];
  }
}

// The lists being read are kept on a stack, each with whether its last
// element followed a dot; every element is read in its place in its
// list, so nothing is copied.
bool lispexprt::parse(const std::string &s, unsigned &pos)
{
  struct opent
  {
    lispexprt *list;
    bool after_dot;
  };
  std::vector<opent> open;
  lispexprt *node = this;

  while(true)
  {
    // read one node into *node
    node->children.clear();
    node->value.clear();

    if(pos >= s.size())
    {
      // the elements on the way to the failure are not kept: the node
      // keeps the elements read before
      if(!open.empty())
        open.front().list->children.pop_back();
      return true;
    }

    skip_blanks(s, pos);

    if(pos < s.size() && s[pos] == '(')
    {
      node->kind = LISP_LIST;
      pos++;
      open.push_back({node, false});
    }
    else
    {
      parse_atom(*node, s, pos);
      skip_blanks(s, pos);
      if(open.empty())
        return false;
    }

    // close the lists that end here, then begin the next element
    while(true)
    {
      opent &top = open.back();

      if(pos >= s.size())
      {
        // accepted without the closing parenthesis
      }
      else if(top.list->children.empty() || s[pos] != ')')
      {
        top.after_dot = s[pos] == '.';
        if(top.after_dot)
          pos++;
        top.list->children.emplace_back();
        node = &top.list->children.back();
        break;
      }
      else
      {
        if(!top.after_dot && top.list->children.size() >= 2)
          top.list->children.push_back(nil_symbol());
        pos++;
      }

      skip_blanks(s, pos);
      open.pop_back();
      if(open.empty())
        return false;
    }
  }
}

std::string lispexprt::expr2string() const
{
  std::string result;

  // the lists being printed, each with the index of its next element
  std::vector<std::pair<const lispexprt *, std::size_t>> open;
  const lispexprt *node = this;

  while(true)
  {
    switch(node->kind)
    {
    case LISP_STRING: result += "\"" + escape(node->value) + "\""; break;

    case LISP_SYMBOL:
    case LISP_NUMBER: result += node->value; break;

    case LISP_LIST:
      result += '(';
      open.emplace_back(node, 0);
      break;
    }

    node = nullptr;
    while(node == nullptr && !open.empty())
    {
      const std::vector<lispexprt> &children = open.back().first->children;
      std::size_t &i = open.back().second;
      const std::size_t n = children.size();

      // the last element of two or more is the tail: left out when nil,
      // after a dot otherwise
      const bool tail = n >= 2 && i == n - 1;
      if(i == n || (tail && children[i].is_nil()))
      {
        result += ')';
        open.pop_back();
        continue;
      }

      if(tail)
        result += " . ";
      else if(i != 0)
        result += ' ';
      node = &children[i++];
    }

    if(node == nullptr)
      return result;
  }
}

int test_lispexpr()
{
  std::string line;
  while(true)
  {
    line.clear();
    char c;
    bool complete = false;
    while(std::cin.get(c))
    {
      if(c == '\n')
      {
        complete = true;
        break;
      }
      line += c;
    }
    // a last line without its line feed is dropped
    if(!complete)
      break;

    lispexprt expr;
    if(expr.parse(line))
      std::cout << "Parsing error" << '\n';
    else
      std::cout << expr.expr2string() << '\n';
  }
  return 0;
}
