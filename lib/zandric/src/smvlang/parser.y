%{
/*******************************************************************\
 The SMV grammar: modules with their variables, ports, enumeration
 names and the formulas of their sections, built in the value stack
 of the global parser into the parser's parse tree. The formulas are
 raw: names stay as written and nothing is typed.
\*******************************************************************/
#include <cstdlib>
#include <string>

#include <util/i2string.h>

#include "smv_parser.h"

#define PARSER smv_parser

// The state stack starts at 200 entries and doubles up to 200000;
// beyond that the parse ends with "memory exhausted".
#define YYINITDEPTH 200
#define YYMAXDEPTH 200000

typedef smv_parse_treet::modulet modulet;
typedef smv_parse_treet::modulet::itemt itemt;
typedef smv_parse_treet::mc_vart mc_vart;

static exprt &stack(unsigned i)
{
  return PARSER.stack[i];
}

static typet &stack_type(unsigned i)
{
  return static_cast<typet &>(static_cast<irept &>(PARSER.stack[i]));
}

// a fresh entry with the current location and the given id
static void init(unsigned &i, const irep_idt &id)
{
  exprt &e=_newstack(PARSER, i);
  e.clear();
  e.location()=PARSER.current_location();
  e.id(id);
}

// Binary operators: a chain of one operator becomes one node. A right
// operand that is already such a node takes the left operand last,
// except for "-", which does not regroup.
static void j_binary(unsigned &result, unsigned left, const irep_idt &id, unsigned right)
{
  if(stack(left).id()==id)
  {
    stack(left).move_to_operands(stack(right));
    result=left;
  }
  else if(id!="-" && stack(right).id()==id)
  {
    stack(right).move_to_operands(stack(left));
    result=right;
  }
  else
  {
    init(result, id);
    stack(result).move_to_operands(stack(left), stack(right));
  }
}

// a two-operand node of the given id
static void binary(unsigned &result, unsigned left, const irep_idt &id, unsigned right)
{
  init(result, id);
  stack(result).move_to_operands(stack(left), stack(right));
}

static modulet &module()
{
  return *PARSER.module;
}

static void new_module(unsigned name)
{
  const std::string &base_name=stack(name).id_string();
  irep_idt module_name=smv_module_symbol(base_name);
  modulet &m=PARSER.parse_tree.modules[module_name];
  PARSER.module=&m;
  m.name=module_name;
  m.base_name=base_name;
  m.used=true;
}

static mc_vart &variable(unsigned name)
{
  return module().vars[stack(name).get("identifier")];
}

static void add_item(itemt::item_typet type, unsigned expr, unsigned keyword)
{
  module().add_item(type, stack(expr), stack(keyword).location());
}

static void add_item(itemt::item_typet type, unsigned expr)
{
  module().add_item(type, stack(expr), static_cast<const locationt &>(get_nil_irep()));
}

#define FAIL(message) \
  do { yysmverror(message); YYABORT; } while(0)
%}

%define api.prefix {yysmv}
%define api.value.type {unsigned}

%token AG 258
%token AX 259
%token AF 260
%token INIT 261
%token TRANS 262
%token SPEC 263
%token VAR 264
%token DEFINE 265
%token ASSIGN 266
%token INVAR 267
%token FAIRNESS 268
%token MODULE 269
%token ARRAY 270
%token OF 271
%token DOTDOT 272
%token BOOLEAN 273
%token EXTERN 274
%token NEXT 275
%token CASE 278
%token ESAC 279
%token BECOMES 280
%token SWITCH 283
%token INIT_FN 284
%token PLUS 285
%token IDENTIFIER 286
%token QUOTED_IDENTIFIER 287
%token STRING 288
%token NUMBER 289
%token IMPLIES 290
%token UNION 291
%token EQUIV 292
%token XOR 293
%token OR 294
%token AND 295
%token NOT 296
%token GE 303
%token LE 304
%token GT 305
%token LT 306
%token NOTEQUAL 307
%token EQUAL 308
%token MINUS 309
%token DOT 313

%right IMPLIES
%left UNION
%left EQUIV
%left XOR
%left OR
%left AND
%precedence NOT AX AF AG
%left EQUAL NOTEQUAL LT LE GT GE
%left PLUS MINUS
%precedence UMINUS

%%

start: module_list
     | formula
       {
         add_item(itemt::SPEC, $1);
         module().used=true;
       }
     ;

module_list: module
           | module_list module
           ;

module: module_head sections
      ;

module_name: IDENTIFIER
           | STRING
           ;

module_head: MODULE module_name
             { new_module($2); }
           | MODULE module_name
             { new_module($2); }
             '(' ports_opt ')'
           ;

ports_opt: %empty
         | port_list
         ;

port_list: port
         | port_list ',' port
         ;

port: variable_name
      {
        variable($1).var_class=mc_vart::ARGUMENT;
        module().ports.push_back(stack($1).get("identifier"));
      }
    ;

/* Lists are left-recursive: their actions run in the order of the
   file either way, and a long list does not fill the state stack. */
sections: %empty
        | sections section
        ;

section: VAR vardecls
       | VAR
       | INIT formula          { add_item(itemt::INIT, $2, $1); }
       | INIT formula ';'      { add_item(itemt::INIT, $2, $1); }
       | TRANS formula         { add_item(itemt::TRANS, $2, $1); }
       | TRANS formula ';'     { add_item(itemt::TRANS, $2, $1); }
       | SPEC formula          { add_item(itemt::SPEC, $2, $1); }
       | SPEC formula ';'      { add_item(itemt::SPEC, $2, $1); }
       | INVAR formula         { add_item(itemt::INVAR, $2, $1); }
       | INVAR formula ';'     { add_item(itemt::INVAR, $2, $1); }
       | FAIRNESS formula      { add_item(itemt::FAIRNESS, $2, $1); }
       | FAIRNESS formula ';'  { add_item(itemt::FAIRNESS, $2, $1); }
       | INIT
       | TRANS
       | SPEC
       | INVAR
       | FAIRNESS
       | ASSIGN assignments
       | ASSIGN
       | DEFINE defines
       | DEFINE
       | EXTERN extern_var
       | EXTERN extern_var ';'
       ;

extern_var: variable_name EQUAL STRING
            {
              mc_vart &var=variable($1);
              if(!var.identifier.empty())
                FAIL("variable `"+stack($1).get_string("identifier")+"' already declared extern");
              var.identifier=stack($3).id();
            }
          ;

vardecls: vardecl
        | vardecls vardecl
        ;

vardecl: variable_name ':' type ';'
         {
           mc_vart &var=variable($1);
           const std::string &name=stack($1).get_string("identifier");
           switch(var.var_class)
           {
           case mc_vart::UNKNOWN:
             var.type=stack_type($3);
             var.var_class=mc_vart::DECLARED;
             break;
           case mc_vart::DECLARED:
             FAIL("variable `"+name+"' already declared as variable");
           case mc_vart::DEFINED:
             FAIL("variable `"+name+"' already defined");
           case mc_vart::ARGUMENT:
             FAIL("variable `"+name+"' already declared as argument");
           }
         }
       ;

type: ARRAY NUMBER DOTDOT NUMBER OF type
      {
        long from=strtol(stack($2).id_string().c_str(), nullptr, 10);
        long to=strtol(stack($4).id_string().c_str(), nullptr, 10);
        if(to<from)
          FAIL("array must end with number >= `"+i2string(from)+"'");
        init($$, "array");
        stack($$).set("size", i2string(to-from+1));
        stack($$).set("offset", i2string(from));
        stack($$).add("subtype").swap(stack($6));
      }
    | BOOLEAN
      { init($$, "bool"); }
    | '{' enum_list '}'
      { $$=$2; }
    | NUMBER DOTDOT NUMBER
      {
        init($$, "range");
        stack($$).set("from", stack($1));
        stack($$).set("to", stack($3));
      }
    | usertype
    ;

usertype: module_name
          {
            init($$, "submodule");
            stack($$).set("identifier", smv_module_symbol(stack($1).id_string()));
          }
        | module_name '(' formula_list ')'
          {
            init($$, "submodule");
            stack($$).set("identifier", smv_module_symbol(stack($1).id_string()));
            stack($$).operands().swap(stack($3).operands());
          }
        ;

enum_list: enum_element
           {
             init($$, "enum");
             stack($$).add("elements").get_sub().push_back(irept(stack($1).id()));
           }
         | enum_list ',' enum_element
           {
             $$=$1;
             stack($$).add("elements").get_sub().push_back(irept(stack($3).id()));
           }
         ;

enum_element: IDENTIFIER
              { module().enum_set.insert(stack($1).id()); }
            ;

assignments: assignment
           | define
           | assignments assignment
           | assignments define
           ;

assignment: assign_head '(' assign_var ')' BECOMES formula ';'
            {
              binary($$, $3, "=", $6);
              if(stack($1).id()=="next")
              {
                exprt next("smv_next");
                next.move_to_operands(stack($$).op0());
                stack($$).op0().swap(next);
                add_item(itemt::TRANS, $$);
              }
              else
                add_item(itemt::INIT, $$);
            }
          ;

assign_head: INIT_FN
             { init($$, "init"); }
           | NEXT
             { init($$, "next"); }
           ;

assign_var: variable_name
          ;

defines: define
       | defines define
       ;

define: assign_var BECOMES formula ';'
        {
          mc_vart &var=variable($1);
          const std::string &name=stack($1).get_string("identifier");
          switch(var.var_class)
          {
          case mc_vart::UNKNOWN:
            var.type.make_nil();
            var.var_class=mc_vart::DEFINED;
            break;
          case mc_vart::DECLARED:
            var.var_class=mc_vart::DEFINED;
            break;
          case mc_vart::DEFINED:
            FAIL("variable `"+name+"' already defined");
          case mc_vart::ARGUMENT:
            FAIL("variable `"+name+"' already declared as argument");
          }
          binary($$, $1, "=", $3);
          add_item(itemt::DEFINE, $$);
        }
      ;

formula: term
       ;

term: variable_name
    | NEXT '(' term ')'
      {
        init($$, "smv_next");
        stack($$).move_to_operands(stack($3));
      }
    | '(' formula ')'
      { $$=$2; }
    | '{' formula_list '}'
      {
        $$=$2;
        stack($$).id("smv_nondet_choice");
      }
    | NUMBER
      {
        init($$, "number_constant");
        stack($$).set("value", stack($1).id());
      }
    | CASE cases ESAC
      { $$=$2; }
    | SWITCH '(' variable_name ')' '{' switches '}'
      { binary($$, $3, "switch", $6); }
    | MINUS term %prec UMINUS
      {
        init($$, "unary-");
        stack($$).move_to_operands(stack($2));
      }
    | term PLUS term      { j_binary($$, $1, "+", $3); }
    | term MINUS term     { j_binary($$, $1, "-", $3); }
    | term XOR term       { j_binary($$, $1, "xor", $3); }
    | term OR term        { j_binary($$, $1, "or", $3); }
    | term AND term       { j_binary($$, $1, "and", $3); }
    | term EQUIV term     { binary($$, $1, "=", $3); }
    | term IMPLIES term   { binary($$, $1, "=>", $3); }
    | term EQUAL term     { binary($$, $1, "=", $3); }
    | term NOTEQUAL term  { binary($$, $1, "notequal", $3); }
    | term LT term        { binary($$, $1, "<", $3); }
    | term LE term        { binary($$, $1, "<=", $3); }
    | term GT term        { binary($$, $1, ">", $3); }
    | term GE term        { binary($$, $1, ">=", $3); }
    | term UNION term     { binary($$, $1, "smv_union", $3); }
    | NOT term
      {
        init($$, "not");
        stack($$).move_to_operands(stack($2));
      }
    | AX term
      {
        init($$, "AX");
        stack($$).move_to_operands(stack($2));
      }
    | AF term
      {
        init($$, "AF");
        stack($$).move_to_operands(stack($2));
      }
    | AG term
      {
        init($$, "AG");
        stack($$).move_to_operands(stack($2));
      }
    ;

formula_list: formula
              {
                init($$, "");
                stack($$).move_to_operands(stack($1));
              }
            | formula_list ',' formula
              {
                $$=$1;
                stack($$).move_to_operands(stack($3));
              }
            ;

cases: %empty
       { init($$, "smv_cases"); }
     | cases case_item
       {
         $$=$1;
         stack($$).move_to_operands(stack($2));
       }
     ;

case_item: formula ':' formula ';'
           { binary($$, $1, "case", $3); }
         ;

switches: %empty
          { init($$, "switches"); }
        | switches switch_item
          {
            $$=$1;
            stack($$).move_to_operands(stack($2));
          }
        ;

switch_item: NUMBER ':' term ';'
             { binary($$, $1, "switch", $3); }
           ;

variable_name: qualified_name
               {
                 const irep_idt name=stack($1).id();
                 bool is_enum=module().enum_set.count(name)!=0;
                 if(is_enum && module().vars.count(name)!=0)
                   FAIL("identifier `"+name.as_string()+"' is ambiguous");
                 if(is_enum)
                 {
                   init($$, "enum_constant");
                   stack($$).type()=typet("enum");
                   stack($$).set("value", name);
                 }
                 else
                 {
                   init($$, "symbol");
                   stack($$).set("identifier", name);
                 }
               }
             ;

qualified_name: IDENTIFIER
              | QUOTED_IDENTIFIER
                {
                  const std::string text=stack($1).id_string().substr(1);
                  init($$, text);
                }
              | qualified_name DOT IDENTIFIER
                {
                  const std::string text=stack($1).id_string()+"."+stack($3).id_string();
                  init($$, text);
                }
              | qualified_name DOT QUOTED_IDENTIFIER
                {
                  const std::string text=stack($1).id_string()+"."+stack($3).id_string().substr(1);
                  init($$, text);
                }
              | qualified_name '[' NUMBER ']'
                {
                  const std::string text=stack($1).id_string()+"["+stack($3).id_string()+"]";
                  init($$, text);
                }
              | qualified_name '(' NUMBER ')'
                {
                  const std::string text=stack($1).id_string()+"("+stack($3).id_string()+")";
                  init($$, text);
                }
              ;

%%
