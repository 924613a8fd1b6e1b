%{
/*******************************************************************\
 The C grammar: C with the GCC and Microsoft extensions that real
 programs use, building its trees in the value stack of the global
 parser and appending the finished declarations (or the one
 expression) to the parser's parse tree.
\*******************************************************************/
#include <algorithm>
#include <cassert>
#include <map>
#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/expr.h>
#include <util/i2string.h>
#include <util/std_code.h>

#include "ansi_c_parser.h"
#include "c_types.h"
#include "string_constant.h"

#define PARSER ansi_c_parser

// The stacks grow on the machine stack: an exception thrown out of the
// scanner (a character literal that is too long) then leaks nothing.
#define YYSTACK_USE_ALLOCA 1

int yyansi_clex();

static exprt &stack(unsigned i)
{
  return PARSER.stack[i];
}

static typet &stack_type(unsigned i)
{
  return static_cast<typet &>(static_cast<irept &>(PARSER.stack[i]));
}

// a fresh value entry (nil); its index goes to x
#define newstack(x) _newstack(PARSER, (x))

static void set(unsigned e, const char *id)
{
  stack(e).id(id);
}

static void statement(unsigned e, const char *name)
{
  stack(e).id("code");
  stack(e).set("statement", name);
}

static void mto(unsigned dest, unsigned src)
{
  stack(dest).move_to_operands(stack(src));
}

// A brace list: positional ("constant" of type "incomplete_array") when
// no element has a designation, otherwise "designated_list", whose
// elements are "designated_initializer" nodes and positional values
static void brace_list(unsigned &dest, unsigned brace, unsigned list)
{
  dest = brace;
  bool designated = false;
  for(const exprt &element : stack(list).operands())
    designated = designated || element.id() == "designated_initializer";
  if(designated)
    set(dest, "designated_list");
  else
  {
    set(dest, "constant");
    stack(dest).type().id("incomplete_array");
  }
  stack(dest).operands().swap(stack(list).operands());
}

// a fresh operator node with the location of the operator token
static void binary(unsigned &dest, unsigned lhs, unsigned op, const char *id, unsigned rhs)
{
  newstack(dest);
  stack(dest).id(id);
  stack(dest).add("#location")=stack(op).find("#location");
  mto(dest, lhs);
  mto(dest, rhs);
}

// the token entry becomes a unary operator
static void unary(unsigned op, const char *id, unsigned operand)
{
  set(op, id);
  mto(op, operand);
}

static bool is_type_constructor(const irep_idt &id)
{
  return id=="pointer" || id=="array" || id=="incomplete_array" || id=="code";
}

// walks from t to the innermost nil of a declarator chain
static irept *innermost_nil(irept *t)
{
  while(true)
  {
    if(t->is_nil())
      return t;
    if(t->id()=="merged_type")
    {
      typet::subtypest &subtypes=static_cast<typet &>(*t).subtypes();
      if(subtypes.empty())
        return nullptr;
      t=&subtypes.back();
    }
    else if(t->id().empty())
      return nullptr;
    else
      t=&t->add("subtype");
  }
}

// splices the constructor chain src into the innermost place of dest;
// what stood there moves to the innermost nil of src
static void make_subtype(typet &dest, typet &src)
{
  irept *p=&dest;

  while(true)
  {
    irept *s=p;
    if(p->id()=="merged_type")
    {
      typet::subtypest &subtypes=static_cast<typet &>(*p).subtypes();
      assert(!subtypes.empty());
      s=&subtypes.back();
    }

    if(is_type_constructor(s->id()))
      p=&s->add("subtype");
    else
      break;
  }

  if(p->is_nil())
  {
    p->swap(src);
    return;
  }

  irept copy=*p;
  p->swap(src);
  irept *nil=innermost_nil(p);
  assert(nil!=nullptr);
  *nil=copy;
}

// An array suffix is built newest suffix outermost, in constant time per
// suffix; turning the chain round when it is complete puts the first
// suffix outermost, as C reads them.
static void finish_array_suffix(unsigned suffix)
{
  irept reversed=get_nil_irep();
  irept rest;
  rest.swap(stack(suffix));

  while(rest.is_not_nil())
  {
    irept next;
    next.swap(rest.add("subtype"));
    rest.add("subtype").swap(reversed);
    reversed.swap(rest);
    rest.swap(next);
  }

  stack(suffix).swap(reversed);
}

// makes dest a "merged_type" list and appends src to it
static void merge_types(irept &dest, irept &src)
{
  if(dest.id()!="merged_type")
  {
    typet merged("merged_type");
    merged.add("#location")=dest.find("#location");
    merged.subtypes().push_back(static_cast<typet &>(dest));
    dest.swap(merged);
  }

  typet::subtypest &subtypes=static_cast<typet &>(dest).subtypes();
  subtypes.push_back(typet());
  subtypes.back().swap(src);
}

static void merge(unsigned dest, unsigned src)
{
  merge_types(stack(dest), stack(src));
}

// the "*" entry becomes a pointer spliced into the declarator
static void do_pointer(unsigned star, unsigned declarator)
{
  set(star, "pointer");
  stack(star).add("subtype").make_nil();
  make_subtype(stack_type(declarator), stack_type(star));
}

// a tag used without a body: declared when no tag of the name is
// visible; the tag entry becomes a reference to it
static void do_tag(unsigned keyword, unsigned tag)
{
  int id_class=std::stoi("0"+stack(tag).get_string("#id_class"));
  if(id_class==ID_CLASS_TAG)
    return;

  ansi_c_declarationt declaration;
  PARSER.new_declaration(stack_type(keyword), stack(tag), declaration, true, true);

  exprt symbol("symbol");
  symbol.set("identifier", declaration.get_name());
  symbol.add("#location")=declaration.find("#location");
  stack(tag).swap(symbol);

  typet &type=static_cast<typet &>(declaration.add("type"));
  type.id("incomplete_"+type.id_string());

  PARSER.parse_tree.items.push_back(declaration);
}

// gives every enumerator its type and value (the previous one plus
// one when none is written) and appends it to the parse tree
static void do_enum_members(const typet &enum_type, exprt &members)
{
  exprt value=from_integer(0, int_type());

  if(!members.has_operands())
    return;

  for(auto &member : members.operands())
  {
    assert(member.id()=="declaration");
    ansi_c_declarationt &d=to_ansi_c_declaration(member);
    d.add("type")=enum_type;
    if(d.value().is_nil())
      d.value()=value;

    exprt symbol("symbol");
    symbol.set("identifier", d.get_name());
    exprt next("+");
    next.move_to_operands(symbol);
    next.copy_to_operands(from_integer(1, int_type()));
    value.swap(next);

    PARSER.parse_tree.items.push_back(d);
  }
}

// the identifiers of symbol expressions in tree that renamed maps
static void rename_identifiers(irept &tree, const std::map<irep_idt, irep_idt> &renamed)
{
  if(tree.id()=="symbol")
  {
    auto it=renamed.find(tree.get("identifier"));
    if(it!=renamed.end())
      tree.set("identifier", it->second);
  }
  for(auto &sub : tree.get_sub())
    rename_identifiers(sub, renamed);
  for(auto &named : tree.get_named_sub())
    rename_identifiers(named.second, renamed);
}

// opens the scope of a function definition and declares its
// parameters in it
static void create_function_scope(unsigned d)
{
  ansi_c_declarationt &declaration=to_ansi_c_declaration(stack(d));

  const irep_idt base_name=declaration.get_base_name();
  PARSER.function=base_name;
  PARSER.new_scope(base_name.as_string()+"::");

  typet &type=static_cast<typet &>(declaration.add("type"));
  if(type.id()!="code")
    return;

  unsigned anon_count=0;
  const std::string &prefix=PARSER.current_scope().prefix;

  // the parameters move from the scope of the parameter list into the
  // function's; the sizes in their types (int a[n], int (*b)[n]) name
  // earlier parameters by their names in the list's scope
  std::map<irep_idt, irep_idt> renamed;
  for(auto &argument : type.add("arguments").get_sub())
  {
    if(argument.id()!="declaration")
      continue;
    ansi_c_declarationt &p=static_cast<ansi_c_declarationt &>(argument);
    if(!p.get_base_name().empty())
      renamed[p.get_name()]=prefix+p.get_base_name().as_string();
  }

  for(auto &argument : type.add("arguments").get_sub())
  {
    if(argument.id()!="declaration")
      continue;

    ansi_c_declarationt &p=static_cast<ansi_c_declarationt &>(argument);

    irept &arg_type=p.add("type");
    if(arg_type.id()=="incomplete_array")
      arg_type.id("pointer");

    if(p.get_base_name().empty())
      p.set_base_name("#anon_arg"+i2string(anon_count++));

    p.set("is_argument", true);
    p.set_name(prefix+p.get_base_name().as_string());
    rename_identifiers(arg_type, renamed);

    PARSER.parse_tree.items.push_back(p);

    PARSER.current_scope().name_map[p.get_base_name()].id_class=ID_CLASS_ORDINARY;
  }
}

// appends the declaration to the parse tree and a "decl" statement
// for it to the list
static void decl_statement(unsigned list, unsigned declaration, unsigned initializer)
{
  codet s("decl");
  exprt symbol("symbol");
  symbol.set("identifier", stack(declaration).get("name"));
  s.move_to_operands(symbol);

  if(stack(initializer).is_not_nil())
  {
    stack(declaration).add("value")=stack(initializer);
    s.move_to_operands(stack(initializer));
  }

  PARSER.parse_tree.items.push_back(ansi_c_declarationt());
  PARSER.parse_tree.items.back().swap(stack(declaration));
  stack(declaration).id("declaration");

  stack(list).move_to_operands(s);
}

// opens a numbered scope inside the current one
static void open_numbered_scope()
{
  unsigned n=++PARSER.current_scope().compound_counter;
  PARSER.new_scope(i2string(n)+"::");
}

static void close_scope()
{
  assert(!PARSER.scopes.empty());
  PARSER.scopes.pop_back();
}

// the tag entry of an anonymous struct, union or enum
static void anonymous_tag(unsigned &dest, unsigned keyword)
{
  newstack(dest);
  exprt symbol("symbol");
  symbol.set("#base_name", "#anon"+i2string(PARSER.current_scope().anon_counter++));
  PARSER.new_declaration(stack_type(keyword), symbol, stack(dest), true, true);
}

// a fresh "symbol" entry referring to a tag's declaration
static void tag_reference(unsigned &dest, unsigned declaration)
{
  newstack(dest);
  exprt &d=stack(declaration);
  exprt symbol("symbol");
  symbol.set("identifier", d.get("name"));
  symbol.add("#location")=d.find("#location");
  stack(dest).swap(symbol);
}

static void move_to_parse_tree(unsigned declaration)
{
  PARSER.parse_tree.items.push_back(ansi_c_declarationt());
  PARSER.parse_tree.items.back().swap(stack(declaration));
}

// The value stack gets an entry for every token and for every tree an
// action makes, and most are dead once a statement or a declaration is
// complete: their trees have moved on into the parse tree. When the
// stack has grown well past what was live at the last compaction, the
// live entries, which the values on the grammar's stack, the value
// being made and the look-ahead refer to, move to the front in their
// order, and those values are renumbered. So the stack stays as small
// as what is unfinished, at constant cost per entry.
static std::size_t live_after_compaction=0;

static void compact_stack(unsigned *bottom, unsigned *top, unsigned *result)
{
  std::vector<exprt> &entries=PARSER.stack;
  if(entries.size()<2*live_after_compaction+65536)
    return;

  std::vector<unsigned *> values;
  for(unsigned *v=bottom; v<=top; v++)
    values.push_back(v);
  values.push_back(result);
  values.push_back(&yyansi_clval);

  // the grammar's stack may hold a value that never was one (below the
  // first), which is no index of an entry
  std::vector<unsigned> live;
  for(unsigned *v : values)
    if(*v<entries.size())
      live.push_back(*v);
  std::sort(live.begin(), live.end());
  live.erase(std::unique(live.begin(), live.end()), live.end());

  for(std::size_t i=0; i<live.size(); i++)
    if(live[i]!=i)
      entries[i].swap(entries[live[i]]);
  entries.resize(live.size());

  for(unsigned *v : values)
  {
    auto it=std::lower_bound(live.begin(), live.end(), *v);
    if(it!=live.end() && *it==*v)
      *v=static_cast<unsigned>(it-live.begin());
  }

  live_after_compaction=live.size();
}

// in an action: the values of the grammar's stack and the one being made
#define COMPACT_STACK() compact_stack(yyvs, yyvsp, &yyval)

// a parameter declaration of the specifier with the declarator (nil
// for an unnamed parameter)
static void parameter(unsigned &dest, unsigned specifier, unsigned *declarator)
{
  newstack(dest);
  if(declarator==nullptr)
  {
    irept nil;
    nil.make_nil();
    PARSER.new_declaration(stack_type(specifier), nil, stack(dest), false, true);
  }
  else
    PARSER.new_declaration(stack_type(specifier), stack(*declarator), stack(dest), false, true);
}

// a member declaration appended to the list
static void member(unsigned list, const typet &specifier, unsigned declarator)
{
  ansi_c_declarationt d;
  typet type=specifier;
  PARSER.new_declaration(type, stack(declarator), d, false, false);
  stack(list).move_to_operands(d);
}

// the entry e becomes a block holding what it held
static void make_block(unsigned e)
{
  if(stack(e).get("statement")=="block")
    return;
  codet block("block");
  block.move_to_operands(stack(e));
  stack(e).swap(block);
}

// the mid-rule step of a declarator: declares the name before its
// initializer is read; the specifier is taken by value because it may
// live in the stack, which a new entry can move
static void declare_name(unsigned &dest, typet type, unsigned declarator)
{
  newstack(dest);
  PARSER.new_declaration(type, stack(declarator), stack(dest), false, true);
}

// a fresh declaration list with the specifier, holding its first
// declaration
static void first_declaration(unsigned &dest, unsigned specifier, unsigned declaration, unsigned initializer)
{
  newstack(dest);
  stack(dest).add("type")=stack(specifier);
  decl_statement(dest, declaration, initializer);
}

static const typet &list_type(unsigned list)
{
  return static_cast<const typet &>(stack(list).find("type"));
}

// the "(" entry becomes a function declarator with the parameters of
// the list (none when list is 0); the parameter scope closes
static void code_suffix(unsigned paren, unsigned list)
{
  set(paren, "code");
  stack(paren).add("subtype").make_nil();
  irept &arguments=stack(paren).add("arguments");
  if(list!=0)
  {
    arguments.get_sub().swap(stack(list).add("subtypes").get_sub());
    close_scope();
  }
}

// "* const": the qualifiers belong to the pointer itself, so the entry of
// the qualifier list becomes the qualifier list merged with a pointer
// without subtype yet (a const pointer, not a pointer to const)
static void qualified_pointer(unsigned star, unsigned qualifiers)
{
  set(star, "pointer");
  stack(star).add("subtype").make_nil();
  merge(qualifiers, star);
}

// "* const D": the qualified pointer is spliced into the declarator D,
// which stays outside it (int * const *p: p is a pointer to a const
// pointer); the result is the qualifier list's entry
static void qualified_declarator(unsigned star, unsigned qualifiers, unsigned declarator)
{
  qualified_pointer(star, qualifiers);
  make_subtype(stack_type(declarator), stack_type(qualifiers));
  stack(qualifiers).swap(stack(declarator));
}

// the "*" entry becomes a pointer without subtype yet
static void plain_pointer(unsigned star)
{
  set(star, "pointer");
  stack(star).add("subtype").make_nil();
}

// constructs the grammar has no tree for end the parse with an error
#define UNSUPPORTED(what) \
  do { yyansi_cerror(what " is not supported"); YYABORT; } while(0)
%}

%define api.prefix {yyansi_c}
%define api.value.type {unsigned}

%token TOK_AUTO 258
%token TOK_BOOL 259
%token TOK_BREAK 260
%token TOK_CASE 261
%token TOK_CHAR 262
%token TOK_CONST 263
%token TOK_CONTINUE 264
%token TOK_DEFAULT 265
%token TOK_DO 266
%token TOK_DOUBLE 267
%token TOK_ELSE 268
%token TOK_ENUM 269
%token TOK_EXTERN 270
%token TOK_FLOAT 271
%token TOK_FOR 272
%token TOK_GOTO 273
%token TOK_IF 274
%token TOK_INLINE 275
%token TOK_INT 276
%token TOK_LONG 277
%token TOK_REGISTER 278
%token TOK_RETURN 279
%token TOK_SHORT 280
%token TOK_SIGNED 281
%token TOK_SIZEOF 282
%token TOK_STATIC 283
%token TOK_STRUCT 284
%token TOK_SWITCH 285
%token TOK_TYPEDEF 286
%token TOK_UNION 287
%token TOK_UNSIGNED 288
%token TOK_VOID 289
%token TOK_VOLATILE 290
%token TOK_WHILE 291
%token TOK_ARROW 292
%token TOK_INCR 293
%token TOK_DECR 294
%token TOK_SHIFTLEFT 295
%token TOK_SHIFTRIGHT 296
%token TOK_LE 297
%token TOK_GE 298
%token TOK_EQ 299
%token TOK_NE 300
%token TOK_ANDAND 301
%token TOK_OROR 302
%token TOK_ELLIPSIS 303
%token TOK_MULTASSIGN 304
%token TOK_DIVASSIGN 305
%token TOK_MODASSIGN 306
%token TOK_PLUSASSIGN 307
%token TOK_MINUSASSIGN 308
%token TOK_SHLASSIGN 309
%token TOK_SHRASSIGN 310
%token TOK_ANDASSIGN 311
%token TOK_XORASSIGN 312
%token TOK_ORASSIGN 313
%token TOK_IDENTIFIER 314
%token TOK_TYPEDEFNAME 315
%token TOK_INTEGER 316
%token TOK_FLOATING 317
%token TOK_CHARACTER 318
%token TOK_STRING 319
%token TOK_INT1 320
%token TOK_INT2 321
%token TOK_INT3 322
%token TOK_INT4 323
%token TOK_INT5 324
%token TOK_INT6 325
%token TOK_INT7 326
%token TOK_INT8 327
%token TOK_INT9 328
%token TOK_INT10 329
%token TOK_INT11 330
%token TOK_INT12 331
%token TOK_INT13 332
%token TOK_INT14 333
%token TOK_INT15 334
%token TOK_INT16 335
%token TOK_INT17 336
%token TOK_INT18 337
%token TOK_INT19 338
%token TOK_INT20 339
%token TOK_INT21 340
%token TOK_INT22 341
%token TOK_INT23 342
%token TOK_INT24 343
%token TOK_INT25 344
%token TOK_INT26 345
%token TOK_INT27 346
%token TOK_INT28 347
%token TOK_INT29 348
%token TOK_INT30 349
%token TOK_INT31 350
%token TOK_INT32 351
%token TOK_INT33 352
%token TOK_INT34 353
%token TOK_INT35 354
%token TOK_INT36 355
%token TOK_INT37 356
%token TOK_INT38 357
%token TOK_INT39 358
%token TOK_INT40 359
%token TOK_INT41 360
%token TOK_INT42 361
%token TOK_INT43 362
%token TOK_INT44 363
%token TOK_INT45 364
%token TOK_INT46 365
%token TOK_INT47 366
%token TOK_INT48 367
%token TOK_INT49 368
%token TOK_INT50 369
%token TOK_INT51 370
%token TOK_INT52 371
%token TOK_INT53 372
%token TOK_INT54 373
%token TOK_INT55 374
%token TOK_INT56 375
%token TOK_INT57 376
%token TOK_INT58 377
%token TOK_INT59 378
%token TOK_INT60 379
%token TOK_INT61 380
%token TOK_INT62 381
%token TOK_INT63 382
%token TOK_INT64 383
%token TOK_PTR32 384
%token TOK_PTR64 385
%token TOK_TYPEOF 386
%token TOK_GCC_ASM 387
%token TOK_MSC_ASM 388
%token TOK_BUILTIN_VA_ARG 389
%token TOK_BUILTIN_OFFSETOF 390
%token TOK_SCANNER_ERROR 391
%token TOK_RESERVED 392
%token TOK_PARSE_LANGUAGE 393
%token TOK_PARSE_EXPRESSION 394
%token TOK_PARSE_TYPE 395
%token TOK_ALIGNOF 396
%token TOK_GCC_ALIGNOF 397

%start grammar

/* The three shift/reduce conflicts, each resolved by shifting:
   - "if (c) if (d) s; else t;": the else belongs to the nearest if;
   - in a parameter declaration, after the declaration specifiers or after
     a qualifier list alone (two conflicts), "(" followed by an identifier,
     as in "int f(int (x))": the parenthesised identifier is the
     parameter's name (a grouped declarator), not the identifier list of
     an abstract function declarator. */
%expect 3

%%

grammar:
    TOK_PARSE_LANGUAGE translation_unit
  | TOK_PARSE_EXPRESSION comma_expression
    {
      // reduced on any look-ahead: only the end of the input accepts
      // the expression, and only an accepted one is appended
      if(yychar>0)
      {
        yyansi_cerror("syntax error");
        YYABORT;
      }
      PARSER.parse_tree.items.push_back(ansi_c_declarationt());
      PARSER.parse_tree.items.back().swap(stack($2));
    }
  | TOK_PARSE_TYPE type_name
  ;

/*** Literals and primary expressions ***/

identifier: TOK_IDENTIFIER;
typedef_name: TOK_TYPEDEFNAME;
integer: TOK_INTEGER;
floating: TOK_FLOATING;
character: TOK_CHARACTER;
string: TOK_STRING;

constant:
    integer
  | floating
  | character
  | string_literal_list
  ;

string_literal_list:
    string
  | string_literal_list string
    {
      $$=$1;
      // the size follows the joined value
      std::string value=stack($1).get_string("value")+stack($2).get_string("value");
      if(stack($1).id()=="string-constant")
        static_cast<string_constantt &>(stack($1)).set_value(value);
      else
        stack($1).set("value", value);
    }
  ;

primary_expression:
    identifier
  | constant
  | '(' comma_expression ')' { $$=$2; }
  | statement_expression
  | builtin_va_arg_expression
  | builtin_offsetof_expression
  ;

builtin_va_arg_expression:
    TOK_BUILTIN_VA_ARG '(' assignment_expression ',' type_name ')'
    {
      $$=$1;
      set($$, "builtin_va_arg");
      mto($$, $3);
      stack($$).add("type").swap(stack($5));
    }
  ;

builtin_offsetof_expression:
    TOK_BUILTIN_OFFSETOF '(' type_name ',' offsetof_member_designator ')'
    {
      $$=$1;
      set($$, "builtin_offsetof");
      stack($$).add("offsetof_type").swap(stack($3));
      stack($$).add("designator").swap(stack($5));
    }
  ;

/* the designator is the access path from an object of the type, whose
   place an "offsetof_base" holds: a.b[1] is the member b of the member a
   of it, then the element 1 */
offsetof_member_designator:
    member_name
    {
      newstack($$);
      set($$, "member");
      stack($$).add("#location")=stack($1).find("#location");
      stack($$).copy_to_operands(exprt("offsetof_base"));
      stack($$).set("component_name", stack($1).get("#base_name"));
    }
  | offsetof_member_designator '.' member_name
    {
      $$=$2;
      set($$, "member");
      mto($$, $1);
      stack($$).set("component_name", stack($3).get("#base_name"));
    }
  | offsetof_member_designator '[' comma_expression ']'
    {
      binary($$, $1, $2, "index", $3);
    }
  ;

statement_expression:
    '(' compound_statement ')'
    {
      newstack($$);
      stack($$).id("sideeffect");
      stack($$).set("statement", "statement_expression");
      mto($$, $2);
    }
  ;

/*** Postfix, unary and cast expressions ***/

postfix_expression:
    primary_expression
  /* a compound literal is a postfix expression: a member, an element or a
     call may follow it directly, as in (struct S){ 2 }.x */
  | '(' type_name ')' initializer_braces
    {
      $$=$1;
      set($$, "typecast");
      stack($$).add("type").swap(stack($2));
      mto($$, $4);
    }
  | postfix_expression '[' comma_expression ']'
    {
      binary($$, $1, $2, "index", $3);
    }
  | postfix_expression '(' ')'
    {
      $$=$2;
      stack($$).id("sideeffect");
      stack($$).set("statement", "function_call");
      mto($$, $1);
      stack($$).copy_to_operands(exprt("arguments"));
    }
  | postfix_expression '(' argument_expression_list ')'
    {
      newstack($$);
      stack($$).id("sideeffect");
      stack($$).set("statement", "function_call");
      mto($$, $1);
      stack($3).id("arguments");
      mto($$, $3);
    }
  | postfix_expression '.' member_name
    {
      $$=$2;
      set($$, "member");
      mto($$, $1);
      stack($$).set("component_name", stack($3).get("#base_name"));
    }
  | postfix_expression TOK_ARROW member_name
    {
      $$=$2;
      set($$, "ptrmember");
      mto($$, $1);
      stack($$).set("component_name", stack($3).get("#base_name"));
    }
  | postfix_expression TOK_INCR
    {
      newstack($$);
      stack($$).id("sideeffect");
      stack($$).set("statement", "postincrement");
      mto($$, $1);
    }
  | postfix_expression TOK_DECR
    {
      newstack($$);
      stack($$).id("sideeffect");
      stack($$).set("statement", "postdecrement");
      mto($$, $1);
    }
  ;

member_name:
    identifier
  | typedef_name
  ;

argument_expression_list:
    assignment_expression
    {
      newstack($$);
      stack($$).id("expression_list");
      mto($$, $1);
    }
  | argument_expression_list ',' assignment_expression
    {
      $$=$1;
      mto($$, $3);
    }
  ;

unary_expression:
    postfix_expression
  | TOK_INCR unary_expression
    {
      $$=$1;
      stack($$).id("sideeffect");
      stack($$).set("statement", "preincrement");
      mto($$, $2);
    }
  | TOK_DECR unary_expression
    {
      $$=$1;
      stack($$).id("sideeffect");
      stack($$).set("statement", "predecrement");
      mto($$, $2);
    }
  | '&' cast_expression { $$=$1; unary($$, "address_of", $2); }
  | '*' cast_expression { $$=$1; unary($$, "dereference", $2); }
  | '+' cast_expression { $$=$1; unary($$, "unary+", $2); }
  | '-' cast_expression { $$=$1; unary($$, "unary-", $2); }
  | '~' cast_expression { $$=$1; unary($$, "bitnot", $2); }
  | '!' cast_expression { $$=$1; unary($$, "not", $2); }
  | TOK_SIZEOF unary_expression { $$=$1; unary($$, "sizeof", $2); }
  | TOK_SIZEOF '(' type_name ')'
    {
      $$=$1;
      set($$, "sizeof");
      stack($$).add("sizeof-type").swap(stack($3));
    }
  /* _Alignof of a type is its alignment as a member of a type;
     gcc's __alignof__ gives its preferred alignment, and takes an
     expression as well (an expression's is that of its object) */
  | TOK_ALIGNOF '(' type_name ')'
    {
      $$=$1;
      set($$, "alignof");
      stack($$).add("alignof-type").swap(stack($3));
    }
  | TOK_GCC_ALIGNOF '(' type_name ')'
    {
      $$=$1;
      set($$, "alignof");
      stack($$).set("preferred", true);
      stack($$).add("alignof-type").swap(stack($3));
    }
  | TOK_GCC_ALIGNOF unary_expression
    {
      $$=$1;
      unary($$, "alignof", $2);
      stack($$).set("preferred", true);
    }
  /* gcc takes _Alignof of an expression as __alignof__ of it */
  | TOK_ALIGNOF unary_expression
    {
      $$=$1;
      unary($$, "alignof", $2);
      stack($$).set("preferred", true);
    }
  ;

cast_expression:
    unary_expression
  | '(' type_name ')' cast_expression
    {
      $$=$1;
      set($$, "typecast");
      mto($$, $4);
      stack($$).add("type").swap(stack($2));
    }
  ;

/* the brace list of a compound literal */
initializer_braces:
    '{' initializer_list '}' { brace_list($$, $1, $2); }
  | '{' initializer_list ',' '}' { brace_list($$, $1, $2); }
  | '{' '}'
    {
      $$=$1;
      set($$, "designated_list");
      stack($$).operands();
    }
  ;

/*** Binary operators ***/

multiplicative_expression:
    cast_expression
  | multiplicative_expression '*' cast_expression { binary($$, $1, $2, "*", $3); }
  | multiplicative_expression '/' cast_expression { binary($$, $1, $2, "/", $3); }
  | multiplicative_expression '%' cast_expression { binary($$, $1, $2, "mod", $3); }
  ;

additive_expression:
    multiplicative_expression
  | additive_expression '+' multiplicative_expression { binary($$, $1, $2, "+", $3); }
  | additive_expression '-' multiplicative_expression { binary($$, $1, $2, "-", $3); }
  ;

shift_expression:
    additive_expression
  | shift_expression TOK_SHIFTLEFT additive_expression { binary($$, $1, $2, "shl", $3); }
  | shift_expression TOK_SHIFTRIGHT additive_expression { binary($$, $1, $2, "shr", $3); }
  ;

relational_expression:
    shift_expression
  | relational_expression '<' shift_expression { binary($$, $1, $2, "<", $3); }
  | relational_expression '>' shift_expression { binary($$, $1, $2, ">", $3); }
  | relational_expression TOK_LE shift_expression { binary($$, $1, $2, "<=", $3); }
  | relational_expression TOK_GE shift_expression { binary($$, $1, $2, ">=", $3); }
  ;

equality_expression:
    relational_expression
  | equality_expression TOK_EQ relational_expression { binary($$, $1, $2, "=", $3); }
  | equality_expression TOK_NE relational_expression { binary($$, $1, $2, "notequal", $3); }
  ;

and_expression:
    equality_expression
  | and_expression '&' equality_expression { binary($$, $1, $2, "bitand", $3); }
  ;

exclusive_or_expression:
    and_expression
  | exclusive_or_expression '^' and_expression { binary($$, $1, $2, "bitxor", $3); }
  ;

inclusive_or_expression:
    exclusive_or_expression
  | inclusive_or_expression '|' exclusive_or_expression { binary($$, $1, $2, "bitor", $3); }
  ;

logical_and_expression:
    inclusive_or_expression
  | logical_and_expression TOK_ANDAND inclusive_or_expression { binary($$, $1, $2, "and", $3); }
  ;

logical_or_expression:
    logical_and_expression
  | logical_or_expression TOK_OROR logical_and_expression { binary($$, $1, $2, "or", $3); }
  ;

/*** Conditional, assignment and comma ***/

conditional_expression:
    logical_or_expression
  | logical_or_expression '?' comma_expression ':' conditional_expression
    {
      newstack($$);
      stack($$).id("if");
      mto($$, $1);
      mto($$, $3);
      mto($$, $5);
    }
  | logical_or_expression '?' ':' conditional_expression
    {
      newstack($$);
      stack($$).id("sideeffect");
      stack($$).set("statement", "gcc_conditional_expression");
      mto($$, $1);
      mto($$, $4);
    }
  ;

assignment_expression:
    conditional_expression
  | cast_expression '=' assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign"); }
  | cast_expression TOK_MULTASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign*"); }
  | cast_expression TOK_DIVASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_div"); }
  | cast_expression TOK_MODASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_mod"); }
  | cast_expression TOK_PLUSASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign+"); }
  | cast_expression TOK_MINUSASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign-"); }
  | cast_expression TOK_SHLASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_shl"); }
  | cast_expression TOK_SHRASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_shr"); }
  | cast_expression TOK_ANDASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_bitand"); }
  | cast_expression TOK_XORASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_bitxor"); }
  | cast_expression TOK_ORASSIGN assignment_expression
    { binary($$, $1, $2, "sideeffect", $3); stack($$).set("statement", "assign_bitor"); }
  ;

comma_expression:
    assignment_expression
  | comma_expression ',' assignment_expression { binary($$, $1, $2, "comma", $3); }
  ;

constant_expression:
    assignment_expression
  ;

comma_expression_opt:
    %empty { newstack($$); stack($$).make_nil(); }
  | comma_expression
  ;

/*** Declarations ***/

declaration:
    declaration_specifier ';' { newstack($$); }
  | type_specifier ';' { newstack($$); }
  | declaring_list ';'
  | default_declaring_list ';'
  ;

default_declaring_list:
    declaration_qualifier_list identifier_declarator
    { declare_name($$, stack_type($1), $2); }
    initializer_opt
    { first_declaration($$, $1, $3, $4); }
  | type_qualifier_list identifier_declarator
    { declare_name($$, stack_type($1), $2); }
    initializer_opt
    { first_declaration($$, $1, $3, $4); }
  | default_declaring_list ',' identifier_declarator
    { declare_name($$, list_type($1), $3); }
    initializer_opt
    { $$=$1; decl_statement($$, $4, $5); }
  ;

declaring_list:
    declaration_specifier declarator
    { declare_name($$, stack_type($1), $2); }
    initializer_opt
    { first_declaration($$, $1, $3, $4); }
  | type_specifier declarator
    { declare_name($$, stack_type($1), $2); }
    initializer_opt
    { first_declaration($$, $1, $3, $4); }
  | declaring_list ',' declarator
    { declare_name($$, list_type($1), $3); }
    initializer_opt
    { $$=$1; decl_statement($$, $4, $5); }
  ;

declaration_specifier:
    basic_declaration_specifier
  | tagged_declaration_specifier
  | typedef_declaration_specifier
  ;

type_specifier:
    basic_type_specifier
  | tagged_type_specifier
  | typedef_type_specifier
  | typeof_type_specifier
  ;

declaration_qualifier_list:
    storage_class
  | type_qualifier_list storage_class { $$=$1; merge($$, $2); }
  | declaration_qualifier_list declaration_qualifier { $$=$1; merge($$, $2); }
  ;

type_qualifier_list:
    type_qualifier
  | type_qualifier_list type_qualifier { $$=$1; merge($$, $2); }
  ;

declaration_qualifier:
    storage_class
  | type_qualifier
  ;

type_qualifier:
    TOK_CONST { $$=$1; set($$, "const"); }
  | TOK_VOLATILE { $$=$1; set($$, "volatile"); }
  ;

basic_declaration_specifier:
    declaration_qualifier_list basic_type_name { $$=$1; merge($$, $2); }
  | basic_type_specifier storage_class { $$=$1; merge($$, $2); }
  | basic_declaration_specifier declaration_qualifier { $$=$1; merge($$, $2); }
  | basic_declaration_specifier basic_type_name { $$=$1; merge($$, $2); }
  ;

basic_type_specifier:
    basic_type_name
  | type_qualifier_list basic_type_name { $$=$1; merge($$, $2); }
  | basic_type_specifier type_qualifier { $$=$1; merge($$, $2); }
  | basic_type_specifier basic_type_name { $$=$1; merge($$, $2); }
  ;

tagged_declaration_specifier:
    declaration_qualifier_list elaborated_type_name { $$=$1; merge($$, $2); }
  | tagged_type_specifier storage_class { $$=$1; merge($$, $2); }
  | tagged_declaration_specifier declaration_qualifier { $$=$1; merge($$, $2); }
  ;

tagged_type_specifier:
    elaborated_type_name
  | type_qualifier_list elaborated_type_name { $$=$1; merge($$, $2); }
  | tagged_type_specifier type_qualifier { $$=$1; merge($$, $2); }
  ;

typedef_declaration_specifier:
    typedef_type_specifier storage_class { $$=$1; merge($$, $2); }
  | declaration_qualifier_list typedef_name { $$=$1; merge($$, $2); }
  | typedef_declaration_specifier declaration_qualifier { $$=$1; merge($$, $2); }
  ;

typedef_type_specifier:
    typedef_name
  | type_qualifier_list typedef_name { $$=$1; merge($$, $2); }
  | typedef_type_specifier type_qualifier { $$=$1; merge($$, $2); }
  ;

typeof_type_specifier:
    TOK_TYPEOF '(' comma_expression ')'
    {
      $$=$3;
      typet t("type_of");
      t.add("#location")=stack($3).find("#location");
      t.set("#is_expression", true);
      t.subtype().swap(stack($3));
      stack($$).swap(t);
    }
  | TOK_TYPEOF '(' typeof_type_operand ')'
    {
      $$=$3;
      typet t("type_of");
      t.add("#location")=stack($3).find("#location");
      t.set("#is_expression", false);
      t.subtype().swap(stack($3));
      stack($$).swap(t);
    }
  ;

typeof_type_operand:
    type_specifier
  | typeof_type_operand '*'
    {
      $$=$1;
      typet t("pointer");
      t.add("#location")=stack($1).find("#location");
      t.subtype().swap(stack($1));
      stack($$).swap(t);
    }
  ;

elaborated_type_name:
    struct_or_union_specifier
  | enum_specifier
  ;

storage_class:
    TOK_TYPEDEF { $$=$1; set($$, "typedef"); }
  | TOK_EXTERN { $$=$1; set($$, "extern"); }
  | TOK_STATIC { $$=$1; set($$, "static"); }
  | TOK_AUTO { $$=$1; set($$, "auto"); }
  | TOK_REGISTER { $$=$1; set($$, "register"); }
  | TOK_INLINE { $$=$1; set($$, "inline"); }
  ;

basic_type_name:
    TOK_INT { $$=$1; set($$, "int"); }
  | TOK_INT1 { $$=$1; set($$, "int1"); }
  | TOK_INT2 { $$=$1; set($$, "int2"); }
  | TOK_INT3 { $$=$1; set($$, "int3"); }
  | TOK_INT4 { $$=$1; set($$, "int4"); }
  | TOK_INT5 { $$=$1; set($$, "int5"); }
  | TOK_INT6 { $$=$1; set($$, "int6"); }
  | TOK_INT7 { $$=$1; set($$, "int7"); }
  | TOK_INT8 { $$=$1; set($$, "int8"); }
  | TOK_INT9 { $$=$1; set($$, "int9"); }
  | TOK_INT10 { $$=$1; set($$, "int10"); }
  | TOK_INT11 { $$=$1; set($$, "int11"); }
  | TOK_INT12 { $$=$1; set($$, "int12"); }
  | TOK_INT13 { $$=$1; set($$, "int13"); }
  | TOK_INT14 { $$=$1; set($$, "int14"); }
  | TOK_INT15 { $$=$1; set($$, "int15"); }
  | TOK_INT16 { $$=$1; set($$, "int16"); }
  | TOK_INT17 { $$=$1; set($$, "int17"); }
  | TOK_INT18 { $$=$1; set($$, "int18"); }
  | TOK_INT19 { $$=$1; set($$, "int19"); }
  | TOK_INT20 { $$=$1; set($$, "int20"); }
  | TOK_INT21 { $$=$1; set($$, "int21"); }
  | TOK_INT22 { $$=$1; set($$, "int22"); }
  | TOK_INT23 { $$=$1; set($$, "int23"); }
  | TOK_INT24 { $$=$1; set($$, "int24"); }
  | TOK_INT25 { $$=$1; set($$, "int25"); }
  | TOK_INT26 { $$=$1; set($$, "int26"); }
  | TOK_INT27 { $$=$1; set($$, "int27"); }
  | TOK_INT28 { $$=$1; set($$, "int28"); }
  | TOK_INT29 { $$=$1; set($$, "int29"); }
  | TOK_INT30 { $$=$1; set($$, "int30"); }
  | TOK_INT31 { $$=$1; set($$, "int31"); }
  | TOK_INT32 { $$=$1; set($$, "int32"); }
  | TOK_INT33 { $$=$1; set($$, "int33"); }
  | TOK_INT34 { $$=$1; set($$, "int34"); }
  | TOK_INT35 { $$=$1; set($$, "int35"); }
  | TOK_INT36 { $$=$1; set($$, "int36"); }
  | TOK_INT37 { $$=$1; set($$, "int37"); }
  | TOK_INT38 { $$=$1; set($$, "int38"); }
  | TOK_INT39 { $$=$1; set($$, "int39"); }
  | TOK_INT40 { $$=$1; set($$, "int40"); }
  | TOK_INT41 { $$=$1; set($$, "int41"); }
  | TOK_INT42 { $$=$1; set($$, "int42"); }
  | TOK_INT43 { $$=$1; set($$, "int43"); }
  | TOK_INT44 { $$=$1; set($$, "int44"); }
  | TOK_INT45 { $$=$1; set($$, "int45"); }
  | TOK_INT46 { $$=$1; set($$, "int46"); }
  | TOK_INT47 { $$=$1; set($$, "int47"); }
  | TOK_INT48 { $$=$1; set($$, "int48"); }
  | TOK_INT49 { $$=$1; set($$, "int49"); }
  | TOK_INT50 { $$=$1; set($$, "int50"); }
  | TOK_INT51 { $$=$1; set($$, "int51"); }
  | TOK_INT52 { $$=$1; set($$, "int52"); }
  | TOK_INT53 { $$=$1; set($$, "int53"); }
  | TOK_INT54 { $$=$1; set($$, "int54"); }
  | TOK_INT55 { $$=$1; set($$, "int55"); }
  | TOK_INT56 { $$=$1; set($$, "int56"); }
  | TOK_INT57 { $$=$1; set($$, "int57"); }
  | TOK_INT58 { $$=$1; set($$, "int58"); }
  | TOK_INT59 { $$=$1; set($$, "int59"); }
  | TOK_INT60 { $$=$1; set($$, "int60"); }
  | TOK_INT61 { $$=$1; set($$, "int61"); }
  | TOK_INT62 { $$=$1; set($$, "int62"); }
  | TOK_INT63 { $$=$1; set($$, "int63"); }
  | TOK_INT64 { $$=$1; set($$, "int64"); }
  | TOK_PTR32 { $$=$1; set($$, "ptr32"); }
  | TOK_PTR64 { $$=$1; set($$, "ptr64"); }
  | TOK_CHAR { $$=$1; set($$, "char"); }
  | TOK_SHORT { $$=$1; set($$, "short"); }
  | TOK_LONG { $$=$1; set($$, "long"); }
  | TOK_FLOAT { $$=$1; set($$, "float"); }
  | TOK_DOUBLE { $$=$1; set($$, "double"); }
  | TOK_SIGNED { $$=$1; set($$, "signed"); }
  | TOK_UNSIGNED { $$=$1; set($$, "unsigned"); }
  | TOK_VOID { $$=$1; set($$, "empty"); }
  | TOK_BOOL { $$=$1; set($$, "bool"); }
  ;

/*** Structures and unions ***/

struct_or_union_specifier:
    struct_or_union
    {
      anonymous_tag($$, $1);
    }
    '{' member_declaration_list_opt '}'
    {
      stack($2).add("type").add("components").get_sub().swap(
        stack($4).add("operands").get_sub());
      tag_reference($$, $2);
      move_to_parse_tree($2);
    }
  | struct_or_union identifier_or_typedef_name
    {
      newstack($$);
      PARSER.new_declaration(stack_type($1), stack($2), stack($$), true, true);
      ansi_c_declarationt incomplete=to_ansi_c_declaration(stack($$));
      irept &type=incomplete.add("type");
      type.id("incomplete_"+stack($1).id_string());
      PARSER.parse_tree.items.push_back(incomplete);
    }
    '{' member_declaration_list_opt '}'
    {
      stack($3).add("type").add("components").get_sub().swap(
        stack($5).add("operands").get_sub());
      tag_reference($$, $3);
      move_to_parse_tree($3);
    }
  | struct_or_union identifier_or_typedef_name
    {
      do_tag($1, $2);
      $$=$2;
    }
  ;

struct_or_union:
    TOK_STRUCT { $$=$1; set($$, "struct"); }
  | TOK_UNION { $$=$1; set($$, "union"); }
  ;

member_declaration_list_opt:
    %empty { newstack($$); stack($$).id("declaration_list"); }
  | member_declaration_list
  ;

member_declaration_list:
    member_declaration
  | member_declaration_list member_declaration
    {
      $$=$1;
      for(auto &m : stack($2).operands())
        stack($$).move_to_operands(m);
      stack($2).clear();
    }
  ;

member_declaration:
    member_declaring_list ';'
  | member_default_declaring_list ';'
  | ';' { newstack($$); stack($$).id("declaration_list"); }
  ;

member_default_declaring_list:
    type_qualifier_list member_identifier_declarator
    {
      newstack($$);
      stack($$).id("declaration_list");
      stack($$).add("declaration_type")=stack($1);
      member($$, stack_type($1), $2);
    }
  | member_default_declaring_list ',' member_identifier_declarator
    {
      $$=$1;
      typet type=static_cast<const typet &>(stack($1).find("declaration_type"));
      member($$, type, $3);
    }
  ;

member_declaring_list:
    type_specifier member_declarator
    {
      newstack($$);
      stack($$).id("declaration_list");
      stack($$).add("declaration_type")=stack($1);
      member($$, stack_type($1), $2);
    }
  | member_declaring_list ',' member_declarator
    {
      $$=$1;
      typet type=static_cast<const typet &>(stack($1).find("declaration_type"));
      member($$, type, $3);
    }
  ;

member_declarator:
    declarator bit_field_size_opt
    {
      if(stack($2).is_nil())
        $$=$1;
      else
      {
        $$=$2;
        stack($$).add("subtype").swap(stack($1));
      }
    }
  | %empty { newstack($$); stack($$).make_nil(); }
  | bit_field_size
    {
      $$=$1;
      stack($$).add("subtype").make_nil();
    }
  ;

member_identifier_declarator:
    identifier_declarator bit_field_size_opt
    {
      if(stack($2).is_nil())
        $$=$1;
      else
      {
        $$=$2;
        stack($$).add("subtype").swap(stack($1));
      }
    }
  | bit_field_size
    {
      UNSUPPORTED("an unnamed bit-field without type specifier");
    }
  ;

bit_field_size_opt:
    %empty { newstack($$); stack($$).make_nil(); }
  | bit_field_size
  ;

bit_field_size:
    ':' constant_expression
    {
      $$=$1;
      set($$, "c_bitfield");
      stack($$).add("size")=stack($2);
    }
  ;

/*** Enumerations ***/

enum_specifier:
    enum_keyword
    {
      anonymous_tag($$, $1);
      PARSER.parse_tree.items.push_back(to_ansi_c_declaration(stack($$)));
    }
    '{' enumerator_list '}'
    {
      tag_reference($$, $2);
      typet enum_type=stack_type($$);
      do_enum_members(enum_type, stack($4));
      move_to_parse_tree($2);
    }
  | enum_keyword identifier_or_typedef_name
    {
      newstack($$);
      PARSER.new_declaration(stack_type($1), stack($2), stack($$), true, true);
      PARSER.parse_tree.items.push_back(to_ansi_c_declaration(stack($$)));
    }
    '{' enumerator_list '}'
    {
      tag_reference($$, $3);
      typet enum_type=stack_type($$);
      do_enum_members(enum_type, stack($5));
      move_to_parse_tree($3);
    }
  | enum_keyword identifier_or_typedef_name
    {
      do_tag($1, $2);
      $$=$2;
    }
  ;

enum_keyword:
    TOK_ENUM { $$=$1; set($$, "c_enum"); }
  ;

enumerator_list:
    enumerator_declaration
    {
      newstack($$);
      mto($$, $1);
    }
  | enumerator_list ',' enumerator_declaration
    {
      $$=$1;
      mto($$, $3);
    }
  | enumerator_list ','
    {
      $$=$1;
    }
  ;

enumerator_declaration:
    identifier_or_typedef_name enumerator_value_opt
    {
      newstack($$);
      PARSER.new_declaration(typet("enum"), stack($1), stack($$), false, true);
      stack($$).set("is_macro", true);
      stack($$).add("value").swap(stack($2));
    }
  ;

enumerator_value_opt:
    %empty { newstack($$); stack($$).make_nil(); }
  | '=' constant_expression { $$=$2; }
  ;

/*** Initializers ***/

initializer_opt:
    %empty { newstack($$); stack($$).make_nil(); }
  | '=' initializer { $$=$2; }
  ;

initializer:
    '{' initializer_list '}' { brace_list($$, $1, $2); }
  | '{' initializer_list ',' '}' { brace_list($$, $1, $2); }
  | '{' '}'
    {
      $$=$1;
      set($$, "designated_list");
      stack($$).operands();
    }
  | '{' ',' '}'
    {
      $$=$1;
      set($$, "designated_list");
      stack($$).operands();
    }
  | constant_expression
  ;

initializer_list:
    list_initializer
    {
      $$=$1;
      exprt tmp;
      tmp.swap(stack($1));
      stack($1).clear();
      stack($1).move_to_operands(tmp);
    }
  | initializer_list ',' list_initializer
    {
      $$=$1;
      mto($$, $3);
    }
  ;

/* an element of a brace list, with a designation or without */
list_initializer:
    initializer
  | designator_list '=' initializer
    {
      $$=$1;
      exprt designator;
      designator.swap(stack($1));
      set($$, "designated_initializer");
      // a single member name, the form the cast to a union reads
      if(designator.operands().size() == 1 && designator.op0().id() == "member")
        stack($$).set("component_name", designator.op0().get("component_name"));
      stack($$).add("designator").swap(designator);
      mto($$, $3);
    }
  ;

designator_list:
    designator
    {
      $$=$1;
      exprt tmp;
      tmp.swap(stack($1));
      stack($1).clear();
      stack($1).id("designator");
      stack($1).move_to_operands(tmp);
    }
  | designator_list designator
    {
      $$=$1;
      mto($$, $2);
    }
  ;

designator:
    '.' member_name
    {
      $$=$1;
      set($$, "member");
      stack($$).set("component_name", stack($2).get("#base_name"));
    }
  | '[' constant_expression ']'
    {
      $$=$1;
      set($$, "index");
      mto($$, $2);
    }
  ;

/*** Statements ***/

statement:
    labeled_statement
  | compound_statement
  | declaration_statement
  | expression_statement
  | selection_statement
  | iteration_statement
  | jump_statement
  | gcc_asm_statement
  | msc_asm_statement
  ;

declaration_statement:
    declaration
    {
      newstack($$);
      statement($$, "decl-block");
      stack($$).operands().swap(stack($1).operands());
    }
  ;

labeled_statement:
    identifier_or_typedef_name ':' statement
    {
      $$=$2;
      statement($$, "label");
      stack($$).set("label", stack($1).get("#base_name"));
      mto($$, $3);
    }
  | TOK_CASE constant_expression ':' statement
    {
      $$=$1;
      statement($$, "label");
      mto($$, $4);
      static_cast<exprt &>(stack($$).add("case")).move_to_operands(stack($2));
    }
  | TOK_DEFAULT ':' statement
    {
      $$=$1;
      statement($$, "label");
      mto($$, $3);
      stack($$).set("default", true);
    }
  ;

compound_statement:
    compound_scope '{' '}'
    {
      $$=$2;
      statement($$, "block");
      stack($$).add("#end_location")=stack($3).find("#location");
      close_scope();
    }
  | compound_scope '{' statement_list '}'
    {
      $$=$3;
      stack($$).add("#location")=stack($2).find("#location");
      stack($$).add("#end_location")=stack($4).find("#location");
      close_scope();
    }
  ;

compound_scope:
    %empty { open_numbered_scope(); }
  ;

statement_list:
    statement
    {
      $$=$1;
      make_block($$);
      COMPACT_STACK();
    }
  | statement_list statement
    {
      $$=$1;
      mto($$, $2);
      COMPACT_STACK();
    }
  ;

expression_statement:
    comma_expression_opt ';'
    {
      $$=$2;
      if(stack($1).is_nil())
        statement($$, "skip");
      else
      {
        statement($$, "expression");
        mto($$, $1);
      }
    }
  ;

selection_statement:
    TOK_IF '(' comma_expression ')' statement
    {
      $$=$1;
      statement($$, "ifthenelse");
      mto($$, $3);
      mto($$, $5);
    }
  | TOK_IF '(' comma_expression ')' statement TOK_ELSE statement
    {
      $$=$1;
      statement($$, "ifthenelse");
      mto($$, $3);
      mto($$, $5);
      mto($$, $7);
    }
  | TOK_SWITCH '(' comma_expression ')' statement
    {
      $$=$1;
      statement($$, "switch");
      mto($$, $3);
      mto($$, $5);
    }
  ;

for_init_statement:
    expression_statement
  | declaration_statement
  ;

iteration_statement:
    TOK_WHILE '(' comma_expression_opt ')' statement
    {
      $$=$1;
      statement($$, "while");
      mto($$, $3);
      mto($$, $5);
    }
  | TOK_DO statement TOK_WHILE '(' comma_expression ')' ';'
    {
      $$=$1;
      statement($$, "dowhile");
      mto($$, $5);
      mto($$, $2);
    }
  | TOK_FOR compound_scope '(' for_init_statement comma_expression_opt ';' comma_expression_opt ')'
    statement
    {
      // the declarations of the first clause belong to the loop alone
      $$=$1;
      statement($$, "for");
      mto($$, $4);
      mto($$, $5);
      mto($$, $7);
      mto($$, $9);
      close_scope();
    }
  ;

jump_statement:
    TOK_GOTO identifier_or_typedef_name ';'
    {
      $$=$1;
      statement($$, "goto");
      stack($$).set("destination", stack($2).get("#base_name"));
    }
  | TOK_CONTINUE ';' { $$=$1; statement($$, "continue"); }
  | TOK_BREAK ';' { $$=$1; statement($$, "break"); }
  | TOK_RETURN ';' { $$=$1; statement($$, "return"); }
  | TOK_RETURN comma_expression ';'
    {
      $$=$1;
      statement($$, "return");
      mto($$, $2);
    }
  ;

gcc_asm_statement:
    TOK_GCC_ASM volatile_opt '(' gcc_asm_commands ')' ';'
    {
      $$=$1;
      statement($$, "asm");
      stack($$).set("flavor", "gcc");
    }
  ;

msc_asm_statement:
    TOK_MSC_ASM '{' TOK_STRING '}'
    {
      $$=$1;
      statement($$, "asm");
      stack($$).set("flavor", "msc");
    }
  | TOK_MSC_ASM TOK_STRING
    {
      $$=$1;
      statement($$, "asm");
      stack($$).set("flavor", "msc");
    }
  ;

volatile_opt:
    %empty
  | TOK_VOLATILE
  ;

gcc_asm_commands:
    gcc_asm_assembler_template
  | gcc_asm_assembler_template gcc_asm_outputs
  | gcc_asm_assembler_template gcc_asm_outputs gcc_asm_inputs
  | gcc_asm_assembler_template gcc_asm_outputs gcc_asm_inputs gcc_asm_clobbered_registers
  ;

gcc_asm_assembler_template:
    string_literal_list
  ;

gcc_asm_outputs:
    ':' gcc_asm_output_list
  ;

gcc_asm_output_list:
    gcc_asm_output
  | gcc_asm_output_list ',' gcc_asm_output
  ;

gcc_asm_output:
    string '(' comma_expression ')'
  ;

gcc_asm_inputs:
    ':' gcc_asm_input_list
  ;

gcc_asm_input_list:
    gcc_asm_input
  | gcc_asm_input_list ',' gcc_asm_input
  ;

gcc_asm_input:
    string '(' comma_expression ')'
  ;

gcc_asm_clobbered_registers:
    ':' gcc_asm_clobbered_registers_list
  ;

gcc_asm_clobbered_registers_list:
    string
  | gcc_asm_clobbered_registers_list ',' string
  ;

/*** External definitions ***/

translation_unit:
    %empty
  | external_definition_list
  ;

external_definition_list:
    external_definition { COMPACT_STACK(); }
  | external_definition_list external_definition { COMPACT_STACK(); }
  ;

external_definition:
    function_definition
  | declaration
  | ';'
  ;

function_definition:
    function_head KnR_parameter_declarations_opt compound_statement
    {
      stack($1).add("value").swap(stack($3));
      close_scope();
      move_to_parse_tree($1);
      PARSER.function=irep_idt();
    }
  | function_head KnR_parameter_declarations_opt gcc_asm_statement
    {
      close_scope();
      move_to_parse_tree($1);
      PARSER.function=irep_idt();
    }
  ;

KnR_parameter_declarations_opt:
    %empty
  | KnR_parameter_declarations
  ;

KnR_parameter_declarations:
    KnR_parameter_declaration
  | KnR_parameter_declarations KnR_parameter_declaration
  ;

KnR_parameter_declaration:
    declaring_list ';'
  ;

function_head:
    identifier_declarator
    { declare_name($$, typet("int"), $1); create_function_scope($$); }
  | declaration_specifier declarator
    { declare_name($$, stack_type($1), $2); create_function_scope($$); }
  | type_specifier declarator
    { declare_name($$, stack_type($1), $2); create_function_scope($$); }
  | declaration_qualifier_list identifier_declarator
    { declare_name($$, stack_type($1), $2); create_function_scope($$); }
  | type_qualifier_list identifier_declarator
    { declare_name($$, stack_type($1), $2); create_function_scope($$); }
  ;

/*** Declarators ***/

declarator:
    identifier_declarator
  | typedef_declarator
  ;

typedef_declarator:
    inner_typedef_declarator
  | outer_typedef_declarator
  ;

outer_typedef_declarator:
    typedef_name
  | typedef_name abstract_suffix
    { $$=$1; make_subtype(stack_type($$), stack_type($2)); }
  | starred_typedef_declarator
  ;

starred_typedef_declarator:
    grouped_starred_typedef_declarator
  | '*' outer_typedef_declarator
    { $$=$2; do_pointer($1, $$); }
  | '*' type_qualifier_list outer_typedef_declarator
    { $$=$2; qualified_declarator($1, $2, $3); }
  ;

grouped_starred_typedef_declarator:
    '(' starred_typedef_declarator ')' { $$=$2; }
  | '(' starred_typedef_declarator ')' abstract_suffix
    { $$=$2; make_subtype(stack_type($$), stack_type($4)); }
  ;

inner_typedef_declarator:
    grouped_inner_typedef_declarator
  | '*' '(' parenthesised_typedef_name ')'
    { $$=$3; do_pointer($1, $$); }
  | '*' type_qualifier_list '(' parenthesised_typedef_name ')'
    { $$=$2; qualified_declarator($1, $2, $4); }
  | '*' inner_typedef_declarator
    { $$=$2; do_pointer($1, $$); }
  | '*' type_qualifier_list inner_typedef_declarator
    { $$=$2; qualified_declarator($1, $2, $3); }
  ;

grouped_inner_typedef_declarator:
    '(' inner_typedef_declarator ')' { $$=$2; }
  | '(' parenthesised_typedef_name abstract_suffix ')'
    { $$=$2; make_subtype(stack_type($$), stack_type($3)); }
  | '(' inner_typedef_declarator ')' abstract_suffix
    { $$=$2; make_subtype(stack_type($$), stack_type($4)); }
  ;

parenthesised_typedef_name:
    typedef_name
    {
      UNSUPPORTED("a parenthesised typedef name as declarator");
    }
  | '(' parenthesised_typedef_name ')' { $$=$2; }
  ;

identifier_declarator:
    starred_identifier_declarator
  | grouped_identifier
  ;

starred_identifier_declarator:
    suffixed_identifier_declarator
  | '*' identifier_declarator
    { $$=$2; do_pointer($1, $$); }
  | '*' type_qualifier_list identifier_declarator
    { $$=$2; qualified_declarator($1, $2, $3); }
  ;

suffixed_identifier_declarator:
    grouped_identifier abstract_suffix
    { $$=$1; make_subtype(stack_type($$), stack_type($2)); }
  | '(' starred_identifier_declarator ')' { $$=$2; }
  | '(' starred_identifier_declarator ')' abstract_suffix
    { $$=$2; make_subtype(stack_type($$), stack_type($4)); }
  ;

grouped_identifier:
    identifier
  | '(' grouped_identifier ')' { $$=$2; }
  ;

/*** Abstract declarators and suffixes ***/

abstract_declarator:
    starred_abstract_declarator
  | grouped_abstract_declarator
  | abstract_suffix
  ;

parameter_abstract_declarator:
    parameter_starred_abstract_declarator
  | parameter_grouped_abstract_declarator
  ;

abstract_suffix:
    array_suffix { $$=$1; finish_array_suffix($$); }
  | '(' ')' { $$=$1; code_suffix($$, 0); }
  | '(' open_parameter_scope parameter_type_list ')' { $$=$1; code_suffix($$, $3); }
  ;

parameter_abstract_suffix:
    array_suffix { $$=$1; finish_array_suffix($$); }
  | '(' ')' { $$=$1; code_suffix($$, 0); }
  | '(' open_parameter_scope parameter_type_list ')' { $$=$1; code_suffix($$, $3); }
  ;

open_parameter_scope:
    %empty { open_numbered_scope(); }
  ;

array_suffix:
    '[' ']'
    {
      $$=$1;
      set($$, "incomplete_array");
      stack($$).add("subtype").make_nil();
    }
  | '[' constant_expression ']'
    {
      $$=$1;
      set($$, "array");
      stack($$).add("size").swap(stack($2));
      stack($$).add("subtype").make_nil();
    }
  /* an array parameter may carry qualifiers and static, as in
     int a[const static 3]: the parameter is a pointer, and neither
     changes what it points to; [*] is an array of unspecified length */
  | '[' array_parameter_qualifiers ']'
    {
      $$=$1;
      set($$, "incomplete_array");
      stack($$).add("subtype").make_nil();
    }
  | '[' array_parameter_qualifiers constant_expression ']'
    {
      $$=$1;
      set($$, "array");
      stack($$).add("size").swap(stack($3));
      stack($$).add("subtype").make_nil();
    }
  | '[' '*' ']'
    {
      $$=$1;
      set($$, "incomplete_array");
      stack($$).add("subtype").make_nil();
    }
  | array_suffix '[' constant_expression ']'
    {
      // the newest suffix goes outside while the list grows, and the
      // finished list is turned round: a[1][2] is an array of arrays
      // of 2
      set($2, "array");
      stack($2).add("size").swap(stack($3));
      stack($2).add("subtype").swap(stack($1));
      $$=$2;
    }
  ;

array_parameter_qualifiers:
    TOK_STATIC { newstack($$); }
  | type_qualifier_list { newstack($$); }
  | type_qualifier_list TOK_STATIC { newstack($$); }
  | TOK_STATIC type_qualifier_list { newstack($$); }
  ;

starred_abstract_declarator:
    '*' { $$=$1; plain_pointer($$); }
  | '*' type_qualifier_list { $$=$2; qualified_pointer($1, $2); }
  | '*' abstract_declarator
    { $$=$2; do_pointer($1, $$); }
  | '*' type_qualifier_list abstract_declarator
    { $$=$2; qualified_declarator($1, $2, $3); }
  ;

parameter_starred_abstract_declarator:
    '*' { $$=$1; plain_pointer($$); }
  | '*' type_qualifier_list { $$=$2; qualified_pointer($1, $2); }
  | '*' parameter_abstract_declarator
    { $$=$2; do_pointer($1, $$); }
  | '*' type_qualifier_list parameter_abstract_declarator
    { $$=$2; qualified_declarator($1, $2, $3); }
  ;

grouped_abstract_declarator:
    '(' starred_abstract_declarator ')' { $$=$2; }
  | '(' grouped_abstract_declarator ')' { $$=$2; }
  | '(' abstract_suffix ')' { $$=$2; }
  | '(' starred_abstract_declarator ')' abstract_suffix
    { $$=$2; make_subtype(stack_type($$), stack_type($4)); }
  ;

parameter_grouped_abstract_declarator:
    '(' parameter_starred_abstract_declarator ')' { $$=$2; }
  | '(' parameter_grouped_abstract_declarator ')' { $$=$2; }
  | parameter_abstract_suffix
  | '(' parameter_starred_abstract_declarator ')' parameter_abstract_suffix
    { $$=$2; make_subtype(stack_type($$), stack_type($4)); }
  ;

/*** Parameter lists ***/

parameter_type_list:
    parameter_list
  | identifier_list
  | parameter_list ',' TOK_ELLIPSIS
    {
      $$=$1;
      stack_type($$).subtypes().push_back(typet("ansi_c_ellipsis"));
    }
  ;

identifier_list:
    KnR_parameter
    {
      newstack($$);
      stack($$).id("arguments");
      stack_type($$).move_to_subtypes(stack_type($1));
    }
  | identifier_list ',' KnR_parameter
    {
      $$=$1;
      stack_type($$).move_to_subtypes(stack_type($3));
    }
  ;

KnR_parameter:
    identifier
    {
      newstack($$);
      PARSER.new_declaration(typet("KnR"), stack($1), stack($$), false, true);
    }
  ;

parameter_list:
    parameter_declaration
    {
      newstack($$);
      stack($$).id("arguments");
      stack_type($$).move_to_subtypes(stack_type($1));
    }
  | parameter_list ',' parameter_declaration
    {
      $$=$1;
      stack_type($$).move_to_subtypes(stack_type($3));
    }
  ;

parameter_declaration:
    declaration_specifier { parameter($$, $1, nullptr); }
  | declaration_specifier parameter_abstract_declarator { parameter($$, $1, &$2); }
  | declaration_specifier identifier_declarator { parameter($$, $1, &$2); }
  | declaration_specifier outer_typedef_declarator { parameter($$, $1, &$2); }
  | declaration_qualifier_list { parameter($$, $1, nullptr); }
  | declaration_qualifier_list parameter_abstract_declarator { parameter($$, $1, &$2); }
  | declaration_qualifier_list identifier_declarator { parameter($$, $1, &$2); }
  | type_specifier { parameter($$, $1, nullptr); }
  | type_specifier parameter_abstract_declarator { parameter($$, $1, &$2); }
  | type_specifier identifier_declarator { parameter($$, $1, &$2); }
  | type_specifier outer_typedef_declarator { parameter($$, $1, &$2); }
  | type_qualifier_list { parameter($$, $1, nullptr); }
  | type_qualifier_list parameter_abstract_declarator { parameter($$, $1, &$2); }
  | type_qualifier_list identifier_declarator { parameter($$, $1, &$2); }
  ;

/*** Type names ***/

type_name:
    type_specifier
  | type_specifier abstract_declarator
    { $$=$1; make_subtype(stack_type($$), stack_type($2)); }
  | type_qualifier_list
  | type_qualifier_list abstract_declarator
    { $$=$1; make_subtype(stack_type($$), stack_type($2)); }
  ;

identifier_or_typedef_name:
    identifier
  | typedef_name
  ;

%%
