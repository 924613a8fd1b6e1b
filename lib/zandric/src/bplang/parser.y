%{
/*******************************************************************\
 The boolean-program grammar: global declarations and functions with
 their statements and expressions, built in the value stack of the
 global parser; each finished top-level declaration is appended to
 the parser's parse tree. The trees are untyped.
\*******************************************************************/
#include <string>

#include "bp_parser.h"

#define PARSER bp_parser

// The state stack starts at 200 entries and doubles up to 200000;
// beyond that the parse ends with "memory exhausted".
#define YYINITDEPTH 200
#define YYMAXDEPTH 200000

static exprt &stack(unsigned i)
{
  return PARSER.stack[i];
}

// a fresh entry with the current location (line, file, and the
// current function) and the given id
static void init(unsigned &i, const irep_idt &id)
{
  exprt &e=_newstack(PARSER, i);
  e.clear();
  PARSER.function=PARSER.current_function;
  e.location()=PARSER.current_location();
  e.id(id);
}

// a fresh statement of the given kind
static void statement(unsigned &i, const char *kind)
{
  init(i, "code");
  stack(i).set("statement", kind);
}

// a list node: no id, the items as operands
static void list(unsigned &i, unsigned item)
{
  init(i, "");
  stack(i).move_to_operands(stack(item));
}

// the operands of src become the operands of dest
static void take_operands(unsigned dest, unsigned src)
{
  stack(dest).operands().swap(stack(src).operands());
}

static void unary(unsigned &result, const irep_idt &id, unsigned op)
{
  init(result, id);
  stack(result).move_to_operands(stack(op));
}

static void binary(unsigned &result, unsigned left, const irep_idt &id, unsigned right)
{
  init(result, id);
  stack(result).move_to_operands(stack(left), stack(right));
}

// Chains of one operator become one node; a right operand that is
// already such a node takes the left operand last.
static void j_binary(unsigned &result, unsigned left, const irep_idt &id, unsigned right)
{
  if(stack(left).id()==id)
  {
    stack(left).move_to_operands(stack(right));
    result=left;
  }
  else if(stack(right).id()==id)
  {
    stack(right).move_to_operands(stack(left));
    result=right;
  }
  else
    binary(result, left, id, right);
}

static void new_declaration(unsigned decl)
{
  PARSER.parse_tree.declarations.push_back(exprt());
  PARSER.parse_tree.declarations.back().swap(stack(decl));
}
%}

%define api.prefix {yybp}
%define api.value.type {unsigned}

%token TOK_BEGIN 258
%token TOK_END 259
%token TOK_DECL 260
%token TOK_VOID 261
%token TOK_BOOL 262
%token TOK_GOTO 263
%token TOK_ENFORCE 264
%token TOK_IF 265
%token TOK_THEN 266
%token TOK_ELSE 267
%token TOK_FI 268
%token TOK_SKIP 269
%token TOK_WHILE 270
%token TOK_DO 271
%token TOK_OD 272
%token TOK_ABORTIF 273
%token TOK_START_THREAD 274
%token TOK_END_THREAD 275
%token TOK_SYNC 276
%token TOK_ATOMIC_BEGIN 277
%token TOK_ATOMIC_END 278
%token TOK_DEAD 279
%token TOK_RETURN 280
%token TOK_SCHOOSE 281
%token TOK_IDENTIFIER 282
%token TOK_NUMBER 283
%token TOK_DFS 284
%token TOK_ASSIGN 285
%token TOK_CONSTRAIN 286
%token TOK_NOTEQUAL 287
%token TOK_EQUALS 288
%token TOK_IMPLIES 289
%token TOK_RESERVED 290
%token TOK_XOR 291
%token TOK_OR 292
%token TOK_AND 293
%token TOK_TICK 294

%right TOK_IMPLIES TOK_EQUALS TOK_NOTEQUAL
%left TOK_XOR
%left TOK_OR
%left TOK_AND

%%

start: declaration_list
     ;

/* lists are left-recursive, so that long ones do not fill the state stack */
declaration_list: declaration
                  { new_declaration($1); }
                | declaration_list declaration
                  { new_declaration($2); }
                ;

declaration: variable_declaration ';'
           | function_definition
           ;

variable_declaration: TOK_DECL variable_list
                      {
                        init($$, "variable");
                        take_operands($$, $2);
                      }
                    ;

variable_list: variable_symbol
               { list($$, $1); }
             | variable_list ',' variable_symbol
               {
                 $$=$1;
                 stack($$).move_to_operands(stack($3));
               }
             ;

expression_list: expression
                 { list($$, $1); }
               | expression_list ',' expression
                 {
                   $$=$1;
                   stack($$).move_to_operands(stack($3));
                 }
               ;

argument_list_opt: %empty
                   { init($$, ""); }
                 | variable_list
                 ;

call_argument_list_opt: %empty
                        { init($$, ""); }
                      | expression_list
                      ;

argument_part: '(' argument_list_opt ')'
               { $$=$2; }
             ;

type_spec: TOK_VOID
           { init($$, "empty"); }
         | TOK_BOOL
           { init($$, "bool"); }
         | TOK_BOOL '<' TOK_NUMBER '>'
           {
             init($$, "bool-vector");
             stack($$).set("width", stack($3).id());
           }
         ;

function_definition: function_attribute_opt type_spec function_symbol
                     {
                       // the arguments and the body carry the name
                       PARSER.current_function=stack($3).get("identifier");
                     }
                     argument_part function_body
                     {
                       PARSER.current_function=irep_idt();
                       init($$, "function");
                       exprt &f=stack($$);
                       f.add("return_type").swap(stack($2));
                       f.set("identifier", stack($3).get("identifier"));
                       irept::subt &arguments=f.add("arguments").get_sub();
                       for(exprt &argument : stack($5).operands())
                       {
                         arguments.push_back(irept());
                         arguments.back().swap(argument);
                       }
                       f.add("body").swap(stack($6));
                     }
                   ;

function_attribute_opt: %empty
                      | TOK_DFS
                      ;

function_body: begin_end_block
             ;

begin_end_block: TOK_BEGIN statement_list_opt TOK_END
                 { $$=$2; }
               ;

statement_list_opt: %empty
                    { statement($$, "block"); }
                  | statement_list ';'
                  | statement_list
                  ;

statement_list: statement_list ';' single_statement
                {
                  $$=$1;
                  stack($$).move_to_operands(stack($3));
                }
              | single_statement
                {
                  statement($$, "block");
                  stack($$).move_to_operands(stack($1));
                }
              ;

if_statement: TOK_IF expression TOK_THEN statement_list_opt TOK_FI
              {
                statement($$, "ifthenelse");
                stack($$).move_to_operands(stack($2), stack($4));
              }
            | TOK_IF expression TOK_THEN statement_list_opt TOK_ELSE statement_list_opt TOK_FI
              {
                statement($$, "ifthenelse");
                stack($$).move_to_operands(stack($2), stack($4), stack($6));
              }
            ;

goto_statement: TOK_GOTO label_list
                {
                  exprt::operandst &labels=stack($2).operands();
                  if(labels.size()==1)
                  {
                    const irep_idt label=labels.front().id();
                    statement($$, "goto");
                    stack($$).set("destination", label);
                  }
                  else
                  {
                    statement($$, "non-deterministic-goto");
                    irept::subt &destinations=stack($$).add("destinations").get_sub();
                    for(exprt &label : stack($2).operands())
                    {
                      destinations.push_back(irept());
                      destinations.back().swap(label);
                    }
                  }
                }
              ;

label_list: label_name
            { list($$, $1); }
          | label_list ',' label_name
            {
              $$=$1;
              stack($$).move_to_operands(stack($3));
            }
          ;

call_term: function_symbol '(' call_argument_list_opt ')'
           {
             statement($$, "function_call");
             exprt lhs;
             lhs.make_nil();
             exprt arguments("arguments");
             arguments.operands().swap(stack($3).operands());
             exprt &call=stack($$);
             call.move_to_operands(lhs, stack($1), arguments);
           }
         ;

call_statement: call_term
              ;

return_statement: TOK_RETURN expression_list
                  {
                    statement($$, "return");
                    take_operands($$, $2);
                  }
                | TOK_RETURN
                  { statement($$, "return"); }
                ;

enforce_statement: TOK_ENFORCE expression
                   {
                     statement($$, "bp_enforce");
                     exprt placeholder;
                     stack($$).move_to_operands(stack($2), placeholder);
                   }
                 ;

skip_statement: TOK_SKIP
                {
                  statement($$, "skip");
                  stack($$).set("explicit", true);
                }
              ;

abortif_statement: TOK_ABORTIF expression
                   {
                     statement($$, "bp_abortif");
                     stack($$).move_to_operands(stack($2));
                   }
                 ;

start_thread_statement: TOK_START_THREAD single_statement
                        {
                          statement($$, "start_thread");
                          stack($$).move_to_operands(stack($2));
                        }
                      ;

end_thread_statement: TOK_END_THREAD
                      { statement($$, "end_thread"); }
                    ;

sync_statement: TOK_SYNC TOK_IDENTIFIER
                {
                  statement($$, "sync");
                  stack($$).set("event", stack($2).id());
                }
              ;

atomic_begin_statement: TOK_ATOMIC_BEGIN
                        { statement($$, "atomic_begin"); }
                      ;

atomic_end_statement: TOK_ATOMIC_END
                      { statement($$, "atomic_end"); }
                    ;

dead_statement: TOK_DEAD expression_list
                {
                  statement($$, "bp_dead");
                  take_operands($$, $2);
                }
              ;

single_statement: enforce_statement
                | abortif_statement
                | skip_statement
                | dead_statement
                | goto_statement
                | call_statement
                | return_statement
                | if_statement
                | labelled_statement
                | assignment_statement
                | decl_statement
                | start_thread_statement
                | end_thread_statement
                | sync_statement
                | atomic_begin_statement
                | atomic_end_statement
                ;

decl_statement: variable_declaration
                {
                  statement($$, "decl");
                  take_operands($$, $1);
                }
              ;

constrain_opt: %empty
               {
                 exprt &e=_newstack(PARSER, $$);
                 e.make_nil();
               }
             | constrain_clause
             ;

constrain_clause: TOK_CONSTRAIN expression
                  { $$=$2; }
                ;

assignment_statement: expression_list TOK_ASSIGN expression_list constrain_opt
                      {
                        statement($$, "assign");
                        stack($$).move_to_operands(stack($1), stack($3));
                        if(stack($4).is_not_nil())
                        {
                          unsigned assignment=$$;
                          statement($$, "bp_constrain");
                          stack($$).move_to_operands(stack(assignment), stack($4));
                        }
                      }
                    | expression_list TOK_ASSIGN call_term
                      {
                        $$=$3;
                        stack($$).op0().swap(stack($1));
                      }
                    ;

labelled_statement: label_name ':' single_statement
                    {
                      const irep_idt label=stack($1).id();
                      statement($$, "label");
                      stack($$).set("label", label);
                      stack($$).move_to_operands(stack($3));
                    }
                  ;

label_name: TOK_IDENTIFIER
          ;

function_symbol: TOK_IDENTIFIER
                 {
                   const irep_idt name=stack($1).id();
                   init($$, "symbol");
                   stack($$).set("identifier", name);
                 }
               ;

variable_symbol: TOK_IDENTIFIER
                 {
                   const irep_idt name=stack($1).id();
                   init($$, "symbol");
                   stack($$).set("identifier", name);
                 }
               ;

expression: unary_expression
          | expression TOK_IMPLIES expression
            { binary($$, $1, "=>", $3); }
          | expression TOK_AND expression
            { j_binary($$, $1, "and", $3); }
          | expression TOK_OR expression
            { j_binary($$, $1, "or", $3); }
          | expression TOK_XOR expression
            { binary($$, $1, "xor", $3); }
          | expression TOK_EQUALS expression
            { binary($$, $1, "=", $3); }
          | expression TOK_NOTEQUAL expression
            { binary($$, $1, "notequal", $3); }
          ;

primary_expression: '(' expression ')'
                    { $$=$2; }
                  | '*'
                    { init($$, "nondet_bool"); }
                  | variable_symbol
                  | TOK_SCHOOSE '[' expression_list ']'
                    {
                      init($$, "bp_schoose");
                      take_operands($$, $3);
                    }
                  | TOK_NUMBER
                    {
                      const irep_idt digits=stack($1).id();
                      init($$, "constant");
                      stack($$).set("value", digits);
                    }
                  ;

unary_expression: primary_expression
                | '!' unary_expression
                  { unary($$, "not", $2); }
                | '~' unary_expression
                  { unary($$, "not", $2); }
                | TOK_TICK unary_expression
                  { unary($$, "tick", $2); }
                ;

%%
