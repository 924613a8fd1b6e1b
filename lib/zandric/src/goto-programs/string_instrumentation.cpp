/*
 * Rewrites calls of C string functions in a goto program, so that misuse of a buffer becomes an
 * assertion and the call's effect a set of nondeterministic assignments. The walk hands a call to
 * dispatch, which picks a handler by the callee's identifier. A handler with checks to make
 * collects its model in a temporary program and lets replace_call splice it in at the end, so a
 * throw on the way leaves the call as it was. The models share a loop counter and a strerror
 * buffer; both are symbols in the context and so outlast the object that made them.
 */
#include "string_instrumentation.h"

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include "format_strings.h"

namespace
{

const char counter_name[] = "string_instrumentation::$counter";
const char strerror_buffer_name[] = "c::__strerror_buffer";
const char strerror_buffer_size_name[] = "c::__strerror_buffer_size";

exprt nondet(const typet &type, const locationt &location)
{
  side_effect_exprt result("nondet");
  result.type() = type;
  result.location() = location;
  return result;
}

// &array[0], of type pointer to element_type
exprt address_of_first_element(const exprt &array, const typet &element_type)
{
  return address_of_exprt(index_exprt(array, gen_zero(uint_type()), element_type));
}

} // namespace

// The caller owns the returned symbol and has to move it into the context before a namespace
// lookup can find it.
symbolt model_variable(const irep_idt &name, const irep_idt &base_name, const typet &type)
{
  symbolt symbol;
  symbol.name = name;
  symbol.base_name = base_name;
  symbol.pretty_name = base_name;
  symbol.mode = "C";
  symbol.type = type;
  symbol.is_statevar = true;
  symbol.static_lifetime = true;
  symbol.lvalue = true;
  return symbol;
}

void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_programt &dest)
{
  string_instrumentationt(context, message_handler)(dest);
}

void string_instrumentation(contextt &context, message_handlert &message_handler,
                            goto_functions_templatet<goto_programt> &dest)
{
  string_instrumentationt(context, message_handler)(dest);
}

void string_instrumentationt::operator()(goto_functions_templatet<goto_programt> &dest)
{
  // A throw from one body ends the loop: bodies before it stay instrumented, later ones are not
  // visited.
  for(auto &f : dest.function_map)
    (*this)(f.second.body);
}

void string_instrumentationt::operator()(goto_programt &dest)
{
  // The program is brought up to date once, after the walk, instead of
  // after every call: nothing looks at the edges or numbers meanwhile,
  // and the result is the same. Also when a call throws, the calls
  // before it leave the program updated, as they would one by one.
  bool update = false;
  try
  {
    // After an instrumented call `it' holds the first inserted
    // instruction; none of them is a call, so the walk passes over them.
    for(targett it = dest.instructions.begin(); it != dest.instructions.end(); it++)
      if(it->is_function_call())
        update |= dispatch(dest, it);
  }
  catch(...)
  {
    // The throwing call itself does not set the flag, because the exception leaves dispatch before
    // the assignment. If it was the first call with a symbol as callee, nothing has changed and no
    // update is due.
    if(update)
      dest.update();
    throw;
  }

  if(update)
    dest.update();
}

void string_instrumentationt::instrument(goto_programt &dest, targett it)
{
  if(it->is_function_call())
    do_function_call(dest, it);
}

void string_instrumentationt::do_function_call(goto_programt &dest, targett it)
{
  if(dispatch(dest, it))
    dest.update();
}

// The result says that the callee is a symbol, not that the program changed: a call of strcoll
// matches no handler, stays as it is and still returns true.
bool string_instrumentationt::dispatch(goto_programt &dest, targett it)
{
  // This refers to the code inside the instruction and is no copy, so a handler must be done with
  // the arguments and the left-hand side before it turns the instruction into a skip.
  code_function_callt &call = to_code_function_call(it->code);

  if(call.function().id() != "symbol")
    return false;

  const irep_idt &identifier = to_symbol_expr(call.function()).get_identifier();

  typedef void (string_instrumentationt::*handlert)(goto_programt &, targett,
                                                    code_function_callt &);
  static const std::pair<const char *, handlert> handlers[] = {
    {"c::strncmp", &string_instrumentationt::do_strncmp},
    {"c::strchr", &string_instrumentationt::do_strchr},
    {"c::strrchr", &string_instrumentationt::do_strrchr},
    {"c::strerror", &string_instrumentationt::do_strerror},
    {"c::strstr", &string_instrumentationt::do_strstr},
    {"c::strtok", &string_instrumentationt::do_strtok},
    {"c::sprintf", &string_instrumentationt::do_sprintf},
    {"c::snprintf", &string_instrumentationt::do_snprintf},
    {"c::fscanf", &string_instrumentationt::do_fscanf},
  };

  // strcoll, strxfrm, strcspn, strpbrk and strspn, like every other
  // function, stay calls
  for(const auto &h : handlers)
    if(identifier == h.first)
    {
      (this->*h.second)(dest, it, call);
      // The identifier also lies inside the instruction that the handler may just have replaced,
      // so it must not be compared with further entries.
      break;
    }

  return true;
}

exprt string_instrumentationt::is_zero_string(const exprt &what, bool write) const
{
  exprt result("is_zero_string", typet("bool"));
  result.copy_to_operands(what);
  // The assertions leave this false. do_strerror passes true, since there the predicate stands on
  // the left of an assignment.
  result.set("lhs", write);
  return result;
}

exprt string_instrumentationt::buffer_size(const exprt &what) const
{
  // The type is that of the loop counter and of the room computed in the write check, so these
  // compare with the size without a cast.
  exprt result("buffer_size", uint_type());
  result.copy_to_operands(what);
  return result;
}

string_instrumentationt::targett
string_instrumentationt::add_instruction(goto_programt &dest, const_targett target,
                                         goto_program_instruction_typet type)
{
  return add_instruction_beside(dest, target, type);
}

void string_instrumentationt::add_assertion(goto_programt &dest, const_targett target,
                                            const exprt &condition, const std::string &comment)
{
  targett assertion = add_instruction(dest, target, ASSERT);
  assertion->make_assertion(condition);
  // Property and comment go onto the new instruction's location, which add_instruction has already
  // filled from the call, so a failed assertion is reported at the place of the original call.
  assertion->location.set_property("string");
  assertion->location.set_comment(comment);
}

void string_instrumentationt::add_assignment(goto_programt &dest, const_targett target,
                                             const exprt &lhs, const exprt &rhs)
{
  add_instruction(dest, target, ASSIGN)->code = code_assignt(lhs, rhs);
}

void string_instrumentationt::assign_nondet_result(goto_programt &dest, const_targett target,
                                                   const exprt &lhs)
{
  // The left-hand side is nil when the program discards the result, as in a plain statement
  // sprintf(s, f); then there is nothing to assign.
  if(lhs.is_not_nil())
    add_assignment(dest, target, lhs, nondet(lhs.type(), target->location));
}

void string_instrumentationt::replace_call(goto_programt &dest, targett it, goto_programt &tmp)
{
  // The skip must come before the swap. Afterwards `it' holds the first inserted instruction, and
  // make_skip would wipe that out and leave the call in the program.
  it->make_skip();
  dest.insert_swap(it, tmp);
}

void string_instrumentationt::check_arguments(const code_function_callt &call, targett it,
                                              std::size_t count, bool at_least, const char *message)
{
  std::size_t n = call.arguments().size();
  // With count 2, strchr (exact) throws for one or three arguments, while sprintf (at least)
  // accepts two, three or more. Handlers run this before they index the argument list, which is
  // what keeps their fixed indices in range.
  if(at_least ? n < count : n != count)
  {
    err_location(it->location);
    throw message;
  }
}

exprt string_instrumentationt::start_pointer(const exprt &what, const typet &followed_type) const
{
  // The type must already be resolved with ns.follow. A named type that stands for a pointer would
  // fail this test and be indexed like an array.
  if(followed_type.id() == "pointer")
    return what;
  return address_of_first_element(what, followed_type.subtype());
}

bool string_instrumentationt::is_string_type(const typet &followed_type) const
{
  if(followed_type.id() != "pointer" && followed_type.id() != "array")
    return false;
  // The test goes one level deep: char * and char[10] are strings, but char ** is not, as its
  // elements are pointers.
  return is_char_bitvector(followed_type.subtype());
}

goto_programt::targett add_instruction_beside(goto_programt &dest,
                                              goto_programt::const_targett target,
                                              goto_program_instruction_typet type)
{
  goto_programt::targett i = dest.add_instruction(type);
  i->location = target->location;
  i->local_variables = target->local_variables;
  return i;
}

bool is_char_bitvector(const typet &type)
{
  // Signedness does not matter, only the width: with a char_width of 8, signed char and unsigned
  // char both match and a 32-bit int does not.
  return (type.id() == "signedbv" || type.id() == "unsignedbv") &&
    bv_width(type) == config.ansi_c.char_width;
}

const symbolt &string_instrumentationt::counter_symbol()
{
  // One counter serves every loop that invalidate_buffer builds. That works because each loop sets
  // it to zero before its first test.
  if(context.symbols.find(counter_name) == context.symbols.end())
  {
    symbolt counter = model_variable(counter_name, "$counter", uint_type());
    context.move(counter);
  }
  // The local symbol was given away by the move, so the result must be the context's own entry,
  // found again by name.
  return ns.lookup(counter_name);
}

void string_instrumentationt::do_string_search(goto_programt &dest, targett it,
                                               code_function_callt &call, const char *arity_message,
                                               const std::string &comment0,
                                               const std::string &comment1)
{
  check_arguments(call, it, 2, false, arity_message);

  goto_programt tmp;
  add_assertion(tmp, it, is_zero_string(call.arguments()[0]), comment0);
  // An empty comment means that the second argument is not a string and gets no assertion: for
  // strchr and strrchr it is the character searched for.
  if(!comment1.empty())
    add_assertion(tmp, it, is_zero_string(call.arguments()[1]), comment1);

  // The result is some pointer (or NULL): without this the program
  // would go on with the value the variable held before the call.
  assign_nondet_result(tmp, it, call.lhs());

  replace_call(dest, it, tmp);
}

void string_instrumentationt::do_strchr(goto_programt &dest, targett it, code_function_callt &call)
{
  do_string_search(dest, it, call, "strchr expected to have two arguments",
                   "zero-termination of string argument of strchr", "");
}

void string_instrumentationt::do_strrchr(goto_programt &dest, targett it, code_function_callt &call)
{
  do_string_search(dest, it, call, "strrchr expected to have two arguments",
                   "zero-termination of string argument of strrchr", "");
}

void string_instrumentationt::do_strstr(goto_programt &dest, targett it, code_function_callt &call)
{
  do_string_search(dest, it, call, "strstr expected to have two arguments",
                   "zero-termination of 1st string argument of strstr",
                   "zero-termination of 2nd string argument of strstr");
}

void string_instrumentationt::do_strtok(goto_programt &dest, targett it, code_function_callt &call)
{
  // the first argument is asserted also where a null pointer continues
  // a tokenisation
  do_string_search(dest, it, call, "strtok expected to have two arguments",
                   "zero-termination of 1st string argument of strtok",
                   "zero-termination of 2nd string argument of strtok");
}

// The table entry leads to this empty body, so a strncmp call stays in the program without
// assertions, and its arguments are not counted.
void string_instrumentationt::do_strncmp(goto_programt &, targett, code_function_callt &)
{
}

void string_instrumentationt::do_strerror(goto_programt &dest, targett it,
                                          code_function_callt &call)
{
  // The model consists of the returned pointer alone. When nobody takes it, there is nothing to
  // assert or assign and the call can simply vanish.
  if(call.lhs().is_nil())
  {
    it->make_skip();
    return;
  }

  // One buffer of nondeterministic positive size serves every call;
  // only the buffer's name is tested.
  if(context.symbols.find(strerror_buffer_name) == context.symbols.end())
  {
    // The buffer's array type refers to the size symbol, so both are built before either is moved:
    // a move takes the contents of the local symbol away.
    symbolt size = model_variable(strerror_buffer_size_name, "__strerror_buffer_size", uint_type());
    symbolt buffer = model_variable(strerror_buffer_name, "__strerror_buffer",
                                    array_typet(char_type(), symbol_expr(size)));
    context.move(buffer);
    context.move(size);
  }

  const symbolt &size = ns.lookup(strerror_buffer_size_name);
  const symbolt &buffer = ns.lookup(strerror_buffer_name);
  const exprt size_expr = symbol_expr(size);

  goto_programt tmp;

  // The size is chosen afresh for each call, and the order matters: the assumption has to follow
  // the assignment, since it restricts the value just chosen. It rules out 0, because an empty
  // buffer has no room even for the terminating zero.
  add_assignment(tmp, it, size_expr, nondet(uint_type(), it->location));

  targett assumption = add_instruction(tmp, it, ASSUME);
  assumption->make_assumption(predicate_exprt("notequal", size_expr, gen_zero(size.type)));

  exprt pointer = address_of_first_element(symbol_expr(buffer), char_type());
  // Marks the buffer as zero-terminated, so that a later assertion on the returned pointer, say
  // from a strchr on the message, can hold.
  add_assignment(tmp, it, is_zero_string(pointer, true), true_exprt());

  const exprt &lhs = call.lhs();
  // The cast comes after the predicate above has taken its copy of the pointer, so the predicate
  // keeps the plain char pointer whatever type the receiving variable has.
  if(ns.follow(lhs.type()) != ns.follow(pointer.type()))
    pointer.make_typecast(lhs.type());
  add_assignment(tmp, it, lhs, pointer);

  replace_call(dest, it, tmp);
}

void string_instrumentationt::do_sprintf(goto_programt &dest, targett it, code_function_callt &call)
{
  check_arguments(call, it, 2, true, "sprintf expected to have two or more arguments");

  goto_programt tmp;
  // the destination's size is not known: every sprintf may overflow it
  add_assertion(tmp, it, false_exprt(), "sprintf buffer overflow");
  // Argument 0 is the destination, 1 the format, and converted arguments start at 2. For snprintf
  // the size sits in between, which shifts both indices by one.
  do_format_string_read(tmp, it, call.arguments(), 1, 2, "sprintf");
  assign_nondet_result(tmp, it, call.lhs());
  replace_call(dest, it, tmp);
}

void string_instrumentationt::do_snprintf(goto_programt &dest, targett it,
                                          code_function_callt &call)
{
  check_arguments(call, it, 3, true, "snprintf expected to have three or more arguments");

  const argumentst &arguments = call.arguments();
  goto_programt tmp;
  // Compares the size the caller states with the real one, however short the output may be: a
  // 10-element buffer passed with size 20 fails, as 10 >= 20 is false.
  add_assertion(tmp, it, predicate_exprt(">=", buffer_size(arguments[0]), arguments[1]),
                "snprintf buffer overflow");
  do_format_string_read(tmp, it, arguments, 2, 3, "snprintf");
  assign_nondet_result(tmp, it, call.lhs());
  replace_call(dest, it, tmp);
}

void string_instrumentationt::do_fscanf(goto_programt &dest, targett it, code_function_callt &call)
{
  check_arguments(call, it, 2, true, "fscanf expected to have two or more arguments");

  goto_programt tmp;
  // Argument 0 is the stream, which the model does not touch.
  do_format_string_write(tmp, it, call.arguments(), 1, 2, "fscanf");
  assign_nondet_result(tmp, it, call.lhs());
  replace_call(dest, it, tmp);
}

// The string literal of a format argument, as the C front end passes
// it (&"..."[0]), or nil.
static const exprt &constant_format(const exprt &format)
{
  // The operand counts are tested before op0 is used at each level. The result is a reference into
  // the argument, valid as long as the call is unchanged.
  if(format.id() == "address_of" && format.operands().size() == 1 && format.op0().id() == "index" &&
     !format.op0().operands().empty() && format.op0().op0().id() == "string-constant")
    return format.op0().op0();
  return static_cast<const exprt &>(get_nil_irep());
}

void string_instrumentationt::do_format_string_read(goto_programt &dest, const_targett target,
                                                    const argumentst &arguments,
                                                    unsigned format_index, unsigned argument_start,
                                                    const std::string &function_name)
{
  const exprt &format = constant_format(arguments[format_index]);
  const std::string string_comment = "zero-termination of string argument of " + function_name;

  if(format.is_not_nil())
  {
    format_token_listt tokens;
    parse_format_string(format, tokens);

    // A directive without an argument (more directives than arguments)
    // ends the pairing: the argument list is never read beyond its end.
    std::size_t position = argument_start;
    // Example for sprintf(buf, "%*d %s", w, n, s), where position starts at 2: the star skips w
    // (3), the d skips n (4), and %s is checked against arguments[4], which is s.
    for(const format_tokent &token : tokens)
    {
      // a '*' width or precision takes an argument before the converted one
      for(format_flagt flag : token.flags)
        if(flag == FLAG_STAR)
          position++;

      if(token.kind == KIND_UNKNOWN || token.kind == KIND_TEXT || token.kind == KIND_PERCENT)
        continue;

      if(position >= arguments.size())
        return;

      if(token.kind == KIND_STRING)
      {
        const exprt &argument = arguments[position];
        // A literal brings its own terminating zero and needs no assertion.
        if(argument.id() != "string-constant")
          add_assertion(dest, target,
                        is_zero_string(start_pointer(argument, ns.follow(argument.type()))),
                        string_comment);
      }

      // Conversions other than strings move the position too, or a later %s would be paired with
      // the wrong argument.
      position++;
    }
  }
  else
  {
    // Without a literal the directives are unknown, so the argument types decide. For sprintf(buf,
    // fmt, n, s) with an int n and a char *s, assertions arise for fmt and s. A char pointer that
    // the format would print as an address is asserted as well.
    add_assertion(dest, target, is_zero_string(arguments[format_index]),
                  "zero-termination of format string of " + function_name);

    for(std::size_t i = argument_start; i < arguments.size(); i++)
    {
      const exprt &argument = arguments[i];
      if(argument.id() == "string-constant")
        continue;
      const typet &type = ns.follow(argument.type());
      if(is_string_type(type))
        add_assertion(dest, target, is_zero_string(start_pointer(argument, type)), string_comment);
    }
  }
}

void string_instrumentationt::do_format_string_write(goto_programt &dest, const_targett target,
                                                     const argumentst &arguments,
                                                     unsigned format_index, unsigned argument_start,
                                                     const std::string &function_name)
{
  const exprt &format = constant_format(arguments[format_index]);
  const std::string overflow_comment = "format string buffer overflow in " + function_name;

  // what a directive writes through its argument
  auto write_argument = [&](const exprt &argument, const mp_integer &width)
  {
    const typet &type = ns.follow(argument.type());
    // A width of 0 stands for a directive without a width. The input then has no bound, so no
    // buffer is large enough and the assertion is plain false.
    if(width != 0)
    {
      // room for width characters and the terminating zero
      exprt room =
        gen_binary("+", uint_type(), from_integer(width, uint_type()), gen_one(uint_type()));
      // For "%9s" the room is 9 + 1 = 10: a char[10] passes and a char[9] fails.
      add_assertion(dest, target,
                    predicate_exprt("<=", room, buffer_size(start_pointer(argument, type))),
                    overflow_comment);
    }
    else
      add_assertion(dest, target, false_exprt(), overflow_comment);
    // Comes after the assertion, so that the check stands ahead of the writes it guards. The width
    // serves as limit: 9 overwrites elements 0 to 9, the same ten that were checked.
    invalidate_buffer(dest, target, argument, type, width);
  };

  auto assign_through = [&](const exprt &argument)
  {
    const typet &type = ns.follow(argument.type());
    // Models a single write such as *p = value for %d, so the argument's type must have a subtype,
    // the type of the object written.
    exprt lhs("dereference", type.subtype());
    lhs.copy_to_operands(argument);
    add_assignment(dest, target, lhs, nondet(type.subtype(), target->location));
  };

  if(format.is_not_nil())
  {
    format_token_listt tokens;
    parse_format_string(format, tokens);

    std::size_t position = argument_start;
    // A star means the opposite of what it means in the read check. For fscanf(f, "%*d %5s", s)
    // the first directive is skipped without moving the position, and %5s takes arguments[2],
    // which is s.
    for(const format_tokent &token : tokens)
    {
      // an assignment-suppressing '*' takes no argument
      if(token.has_flag(FLAG_STAR))
        continue;

      if(token.kind == KIND_UNKNOWN || token.kind == KIND_TEXT || token.kind == KIND_PERCENT)
        continue;

      // more directives than arguments: the pairing ends here
      if(position >= arguments.size())
        return;

      if(token.kind == KIND_STRING)
        write_argument(arguments[position], token.field_width);
      else
        assign_through(arguments[position]);

      position++;
    }
  }
  else
  {
    for(std::size_t i = argument_start; i < arguments.size(); i++)
    {
      // With an unknown format no width is available either. Each char buffer therefore counts as
      // an unbounded write, gets the false assertion and is overwritten up to its size; other
      // arguments get one write through the pointer.
      if(is_string_type(ns.follow(arguments[i].type())))
        write_argument(arguments[i], 0);
      else
        assign_through(arguments[i]);
    }
  }
}

// Builds this loop: counter = 0; check: if the exit condition holds, go to exit; *(start +
// counter) = nondet; counter = counter + 1; go to check; exit: skip. Because the test stands
// before the write, a buffer of size 0 with limit 0 is not written at all.
void string_instrumentationt::invalidate_buffer(goto_programt &dest, const_targett target,
                                                const exprt &buffer, const typet &buf_type,
                                                const mp_integer &limit)
{
  const exprt counter = symbol_expr(counter_symbol());
  const exprt start = start_pointer(buffer, buf_type);

  targett init = add_instruction(dest, target, ASSIGN);
  init->code = code_assignt(counter, gen_zero(counter.type()));

  // Left blank for now: its jump target, the skip at the end, does not exist yet. Target and guard
  // are filled in at the bottom.
  targett check = add_instruction(dest, target, GOTO);

  exprt element("dereference", buf_type.subtype());
  // The addition is pointer arithmetic, so the counter counts elements, not bytes.
  element.copy_to_operands(gen_binary("+", start.type(), start, counter));
  add_assignment(dest, target, element, nondet(buf_type.subtype(), target->location));

  add_assignment(dest, target, counter,
                 gen_binary("+", uint_type(), counter, gen_one(uint_type())));

  targett back = add_instruction(dest, target, GOTO);
  back->make_goto(check);

  // Gives the exit jump a target inside dest, whatever is appended behind the loop later, even if
  // nothing is.
  targett exit = add_instruction(dest, target, SKIP);

  // With a limit n the elements 0 to n are written: the room for n
  // characters and the terminating zero.
  exprt exit_condition = limit != 0
    ? predicate_exprt(">", counter, from_integer(limit, uint_type()))
    : predicate_exprt(">=", counter, buffer_size(start));
  check->make_goto(exit);
  check->guard = exit_condition;
}
