/*******************************************************************\
 The state of the C parser: the parse tree, the scopes through which
 the scanner tells typedef names from other identifiers, and the
 declaration builder of the grammar. There is one global instance,
 shared by the scanner, the grammar and the C language module; one
 parse at a time.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ANSI_C_PARSER_H
#define ZANDRIC_ANSI_C_ANSI_C_PARSER_H

#include <iosfwd>
#include <list>
#include <string>
#include <unordered_map>

#include <util/dstring.h>
#include <util/parser.h>

#include "ansi_c_parse_tree.h"

// the class of an identifier as the scopes record it
enum id_classt
{
  ID_CLASS_UNKNOWN = 0,
  ID_CLASS_ORDINARY = 1,
  ID_CLASS_TYPEDEF = 2,
  ID_CLASS_TAG = 3
};

class ansi_c_parsert: public parsert
{
public:
  ansi_c_parse_treet parse_tree;

  // set by the scanner after "struct", "union" and "enum": the next
  // identifier is looked up as a tag
  bool tag_following = false;
  // parentheses of a skipped attribute or declspec argument list
  unsigned parenthesis_counter = 0;

  enum grammart
  {
    LANGUAGE = 0,
    EXPRESSION = 1
  };
  int grammar = LANGUAGE;

  enum modet
  {
    MODE_NONE = 0,
    GCC = 1,
    MSC = 2
  };
  int mode = MODE_NONE;

  class identifiert
  {
  public:
    id_classt id_class = ID_CLASS_UNKNOWN;
  };

  class scopet
  {
  public:
    typedef std::unordered_map<irep_idt, identifiert, dstring_hash> name_mapt;
    name_mapt name_map;
    std::string prefix;
    unsigned compound_counter = 0;
    unsigned anon_counter = 0;

    void print(std::ostream &out) const;
  };

  typedef std::list<scopet> scopest;
  scopest scopes;

  // the input hook has yet to read the first character of a line:
  // the line number counts lines as they begin, so that the tokens of
  // a line carry its number also when the line arrives in pieces or
  // ends the input without a line feed
  bool at_line_start = true;

  // the scanner reported an error that does not stop the grammar (the
  // input could not be read, a constant too large for any type); the
  // parse fails all the same
  bool scanner_failed = false;
  // the input stream failed, or the scanner reported a construct that is
  // not supported: what the grammar finds wrong afterwards is a
  // consequence and is not reported
  bool read_failed = false;

  ~ansi_c_parsert() override { }

  // resets for a new parse: line 0, empty stack, parse tree, file name
  // and current line, one root scope; the grammar kind, mode, handler,
  // stream and current function stay
  void clear() override;

  // runs the grammar; true after a syntax error, stack exhaustion or
  // an error of the scanner
  bool parse() override;

  scopet &current_scope();

  // opens a scope inside the current one; its prefix is the current
  // prefix followed by name
  void new_scope(const std::string &name);

  // the class of the identifier (of "tag-"+name when tag is set) in
  // the innermost scope that declares it; name becomes that scope's
  // prefix followed by the key
  id_classt lookup(std::string &name, bool tag) const;

  // the declaration of one declarator with its specifiers
  void new_declaration(const typet &type, irept &declarator, exprt &dest, bool is_tag,
                       bool put_into_scope);

  // puts the type into the innermost place of the declarator and
  // hands back the declared identifier ("nil" when there is none)
  static void convert_declarator(irept &declarator, const typet &type, irept &identifier);

  static id_classt get_class(const typet &type);
};

extern ansi_c_parsert ansi_c_parser;

// the error callback of the grammar and the scanner; quotes the text
// of the token just read
int yyansi_cerror(const std::string &message);

// the grammar and the scanner
int yyansi_cparse();
int yyansi_clex();
extern char *yyansi_ctext;
// the value of the last token: an index into the parser's value stack
extern unsigned yyansi_clval;

// empties the scanner's buffer and puts it into its initial state;
// called before every parse
void ansi_c_scanner_init();

#endif
