/*******************************************************************\
 Variable arguments in the goto conversion.

 A call of a function with a body whose type ends in "..." passes the
 arguments after the declared parameters in a record: a temporary
 structure of the caller with one member per argument, each of its
 promoted type (char, short and _Bool become int, float becomes
 double), laid out one after the other in slots of a multiple of 8
 bytes. Just before the call the
 caller leaves the record's address in one global; the callee's first
 instruction copies it into a local of its own, so that calls it makes
 before va_start cannot overwrite it and every instance of a recursive
 function keeps its own.

 A va_list is a pointer into such a record: va_start sets it to the
 record's start, va_arg(ap, T) (a side effect "va_arg" of type T once
 the conversion starts) reads a T where it points and moves it on by
 the slot of a T, va_copy copies it and va_end does nothing. A
 va_list passed on to another function (vsum(n, ap)) keeps pointing
 into the caller's record, so that function reads the same arguments.
\*******************************************************************/
#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"

namespace
{

const char *const record_pointer_name = "c::$va_arguments$";

typet void_pointer_type()
{
  return pointer_typet(typet("empty"));
}

// the type an argument has after the default argument promotions
typet promoted_type(const typet &type, const namespacet &ns)
{
  const typet &followed = ns.follow(type);
  const irep_idt &id = followed.id();
  const unsigned width = get_unsigned_child(followed, "width");
  if(id == "bool" || id == "c_enum" || id == "incomplete_c_enum")
    return int_type();
  if((id == "signedbv" || id == "unsignedbv") && width < get_unsigned_child(int_type(), "width"))
    return int_type();
  if(id == "floatbv" && width < get_unsigned_child(double_type(), "width"))
    return double_type();
  return type;
}

// The bytes an argument takes in a record: its size rounded up to 8, so
// that every value lies at an offset that is a multiple of its own size
// (up to 8), as reading a value out of the bytes of the record needs.
mp_integer slot_size(const mp_integer &size)
{
  return (size + 7) / 8 * 8;
}

// an lvalue without side effects, below the conversions the call's
// argument conversion put around it
const exprt &argument_list_lvalue(const exprt &expr)
{
  const exprt *e = &expr;
  while(e->id() == "typecast" && e->operands().size() == 1)
    e = &e->op0();
  return *e;
}

} // namespace

void goto_convertt::pass_variable_arguments(const code_typet &type,
                                            const exprt::operandst &arguments,
                                            const locationt &location, goto_programt &dest)
{
  // a call without a prototype (the empty list of "f()") passes nothing
  // to read with va_arg
  const std::size_t fixed = type.arguments().size();
  if(!type.has_ellipsis() || fixed == 0 || arguments.size() <= fixed)
    return;

  struct_typet record_type;
  std::vector<std::size_t> values;
  for(std::size_t i = fixed; i < arguments.size(); i++)
  {
    const typet type = promoted_type(arguments[i].type(), ns);
    values.push_back(record_type.components().size());
    struct_typet::componentt &member =
      record_type.components().emplace_back("a" + std::to_string(i - fixed), type);
    member.set_pretty_name(member.get_name());
    const mp_integer size = pointer_offset_size(type, ns);
    if(size != slot_size(size))
    {
      struct_typet::componentt &padding = record_type.components().emplace_back(
        "p" + std::to_string(i - fixed),
        array_typet(char_type(), from_integer(slot_size(size) - size, index_type())));
      padding.set_pretty_name(padding.get_name());
    }
  }
  const exprt record = symbol_expr(new_tmp_symbol(record_type));

  for(std::size_t i = fixed; i < arguments.size(); i++)
  {
    const struct_typet::componentt &member = record_type.components()[values[i - fixed]];
    exprt value = arguments[i];
    if(ns.follow(value.type()) != ns.follow(member.type()))
      value = typecast_exprt(value, member.type());
    code_assignt assignment(member_exprt(record, member.get_name(), member.type()), value);
    assignment.location() = location;
    copy(assignment, ASSIGN, dest);
  }

  code_assignt pass(symbol_expr(record_pointer()),
                    typecast_exprt(address_of_exprt(record), void_pointer_type()));
  pass.location() = location;
  copy(pass, ASSIGN, dest);
}

const symbolt &goto_convertt::record_pointer()
{
  const symbolt *found;
  if(!ns.lookup(record_pointer_name, found))
    return *found;

  symbolt s;
  s.name = record_pointer_name;
  s.base_name = "$va_arguments$";
  s.mode = "C";
  s.type = void_pointer_type();
  s.value = exprt("constant", s.type);
  s.value.set("value", "NULL");
  s.lvalue = true;
  s.static_lifetime = true;
  symbolt *added;
  context.move(s, added);
  return *added;
}

void goto_convertt::start_variable_arguments(const code_typet &type, const codet &body,
                                             goto_programt &dest)
{
  va_arguments = irep_idt();
  if(!type.has_ellipsis() || type.arguments().empty())
    return;
  const bool starts =
    has_subexpr(body,
                [](const exprt &e)
                { return e.id() == "symbol" && e.get("identifier") == "c::__builtin_va_start"; });
  if(!starts)
    return;

  // a local of the whole body, not of the statement that made it
  symbolt &local = new_tmp_symbol(void_pointer_type());
  tmp_symbols.pop_back();
  va_arguments = local.name;

  code_assignt take(symbol_expr(local), symbol_expr(record_pointer()));
  take.location() = body.location();
  copy(take, ASSIGN, dest);
}

void goto_convertt::lower_va_arg(exprt &expr)
{
  std::vector<exprt *> stack{&expr};
  while(!stack.empty())
  {
    exprt &e = *stack.back();
    stack.pop_back();
    if(e.has_operands())
      for(exprt &op : e.operands())
        stack.push_back(&op);
    if(e.id() != "builtin_va_arg")
      continue;

    require(e.operands().size() == 1, e, "builtin_va_arg expects one operand");
    const exprt &list = argument_list_lvalue(e.op0());
    require(list.get_bool("#lvalue") && !has_sideeffect(list), e,
            "va_arg of an argument list that is not a variable is not supported");
    require(pointer_offset_size(e.type(), ns) > 0, e, "va_arg of a type without a size");
    e.id("sideeffect");
    e.set("statement", "va_arg");
  }
}

void goto_convertt::remove_va_arg(exprt &expr, guardt &guard, goto_programt &dest)
{
  // the value where the list points, then the list moved past it
  const exprt list = argument_list_lvalue(expr.op0());
  const typet type = expr.type();
  const exprt value = symbol_expr(new_tmp_symbol(type));

  exprt argument("dereference", type);
  argument.copy_to_operands(typecast_exprt(list, pointer_typet(type)));
  code_assignt read(value, argument);
  read.location() = expr.location();
  guarded_convert(read, guard, dest);

  const typet char_pointer = pointer_typet(char_type());
  const exprt size = from_integer(slot_size(pointer_offset_size(type, ns)), index_type());
  code_assignt advance(
    list,
    typecast_exprt(gen_binary("+", char_pointer, typecast_exprt(list, char_pointer), size),
                   list.type()));
  advance.location() = expr.location();
  guarded_convert(advance, guard, dest);

  expr = value;
}

void goto_convertt::do_va_start(const exprt &lhs, const exprt &function,
                                const exprt::operandst &arguments, goto_programt &dest)
{
  expect_arguments(function, arguments, 2, "two arguments");
  expect_no_lhs(lhs, function);
  require(!va_arguments.empty(), function,
          "va_start used in a function without variable arguments");
  const exprt &list = argument_list_lvalue(arguments[0]);
  require(list.get_bool("#lvalue"), function,
          "va_start of an argument list that is not a variable is not supported");

  code_assignt start(list,
                     typecast_exprt(symbol_exprt(va_arguments, void_pointer_type()), list.type()));
  start.location() = function.location();
  copy(start, ASSIGN, dest);
}

void goto_convertt::do_va_copy(const exprt &lhs, const exprt &function,
                               const exprt::operandst &arguments, goto_programt &dest)
{
  expect_arguments(function, arguments, 2, "two arguments");
  expect_no_lhs(lhs, function);
  const exprt &target = argument_list_lvalue(arguments[0]);
  require(target.get_bool("#lvalue"), function,
          "va_copy into an argument list that is not a variable is not supported");

  code_assignt assignment(target, typecast_exprt(arguments[1], target.type()));
  assignment.location() = function.location();
  copy(assignment, ASSIGN, dest);
}

void goto_convertt::do_va_end(const exprt &lhs, const exprt &function,
                              const exprt::operandst &arguments, goto_programt &)
{
  // the record belongs to the caller: nothing to release
  expect_arguments(function, arguments, 1, "one argument");
  expect_no_lhs(lhs, function);
}
