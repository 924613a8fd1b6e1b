#include "lispexpr.h"

#include <cctype>
#include <iostream>
#include <strings.h>

std::string escape(const std::string &s)
{
  std::string result;
  for(char c : s)
  {
    if(c=='\\' || c=='"')
      result+='\\';
    result+=c;
  }
  return result;
}

bool lispexprt::is_nil() const
{
  return kind==LISP_SYMBOL && strcasecmp(value.c_str(), "nil")==0;
}

static void skip_blanks(const std::string &s, unsigned &pos)
{
  while(pos<s.size() && (s[pos]==' ' || s[pos]=='\t'))
    pos++;
}

bool lispexprt::parse(const std::string &s)
{
  unsigned pos=0;
  return parse(s, pos);
}

static lispexprt nil_symbol()
{
  lispexprt nil;
  nil.kind=lispexprt::LISP_SYMBOL;
  nil.value="nil";
  return nil;
}

bool lispexprt::parse(const std::string &s, unsigned &pos)
{
  children.clear();
  value.clear();

  if(pos>=s.size())
    return true;

  skip_blanks(s, pos);

  char ch=pos<s.size()?s[pos]:0;

  if(ch=='(')
  {
    kind=LISP_LIST;
    pos++;

    while(true)
    {
      if(pos>=s.size())
        break; // accepted without the closing parenthesis

      bool after_dot=false;
      if(s[pos]=='.')
      {
        after_dot=true;
        pos++;
      }

      lispexprt element;
      if(element.parse(s, pos))
        return true;
      children.push_back(element);

      if(pos<s.size() && s[pos]==')')
      {
        if(!after_dot && children.size()>=2)
          children.push_back(nil_symbol());
        pos++;
        break;
      }
    }
  }
  else if(ch=='"')
  {
    kind=LISP_STRING;
    pos++;
    while(pos<s.size() && s[pos]!='"')
    {
      if(s[pos]=='\\')
      {
        pos++;
        if(pos>=s.size())
          break;
      }
      value+=s[pos];
      pos++;
    }
    if(pos<s.size())
      pos++; // the closing quote
  }
  else if(isdigit(static_cast<unsigned char>(ch)))
  {
    kind=LISP_NUMBER;
    while(pos<s.size() && (isdigit(static_cast<unsigned char>(s[pos])) || s[pos]=='.'))
      value+=s[pos++];
  }
  else
  {
    kind=LISP_SYMBOL;
    while(pos<s.size() && s[pos]!=' ' && s[pos]!='\t' && s[pos]!=')' && s[pos]!='.')
      value+=s[pos++];
  }

  skip_blanks(s, pos);
  return false;
}

std::string lispexprt::expr2string() const
{
  switch(kind)
  {
  case LISP_STRING:
    return "\""+escape(value)+"\"";

  case LISP_SYMBOL:
  case LISP_NUMBER:
    return value;

  case LISP_LIST:
  {
    std::string result="(";
    const std::size_t n=children.size();
    for(std::size_t i=0; i<n; i++)
    {
      const bool tail=n>=2 && i==n-1;
      if(tail)
      {
        if(children[i].is_nil())
          break;
        result+=" . ";
      }
      else if(i!=0)
        result+=' ';
      result+=children[i].expr2string();
    }
    result+=')';
    return result;
  }
  }

  return "";
}

int test_lispexpr()
{
  std::string line;
  while(true)
  {
    line.clear();
    char c;
    bool complete=false;
    while(std::cin.get(c))
    {
      if(c=='\n')
      {
        complete=true;
        break;
      }
      line+=c;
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
