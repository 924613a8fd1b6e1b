/*******************************************************************\
 The C printer, statements.
\*******************************************************************/
#include <util/std_code.h>

#include "expr2c_class.h"

void expr2ct::convert_sub_code(layoutt &dest, const exprt &src, unsigned indent)
{
  if(src.id() != "code")
    dest.text(norep_text(src));
  else
    dest.code(static_cast<const codet &>(src), indent);
}

template<auto print>
void expr2ct::print_statement(expr2ct &printer, layoutt &dest, const codet &src, unsigned indent)
{
  (printer.*print)(dest, src, indent);
}

const std::unordered_map<irep_idt, expr2ct::statement_printert, dstring_hash> &
expr2ct::statement_forms()
{
  static const std::unordered_map<irep_idt, statement_printert, dstring_hash> forms = {
    {"cost",
     [](expr2ct &p, layoutt &dest, const codet &src, unsigned)
     {
       unsigned precedence;
       p.convert_cost(dest, src, precedence);
     }},
    {"expression", print_statement<&expr2ct::convert_code_expression>},
    {"block", print_statement<&expr2ct::convert_code_block>},
    {"switch", print_statement<&expr2ct::convert_code_switch>},
    {"for", print_statement<&expr2ct::convert_code_for>},
    {"while", print_statement<&expr2ct::convert_code_while>},
    {"asm", print_statement<&expr2ct::convert_code_asm>},
    {"skip",
     [](expr2ct &, layoutt &dest, const codet &, unsigned indent)
     { dest.text(indent_str(indent) + ";\n"); }},
    {"dowhile", print_statement<&expr2ct::convert_code_dowhile>},
    {"ifthenelse", print_statement<&expr2ct::convert_code_ifthenelse>},
    {"return", print_statement<&expr2ct::convert_code_return>},
    {"goto", print_statement<&expr2ct::convert_code_goto>},
    {"printf", print_statement<&expr2ct::convert_code_printf>},
    {"assume", print_statement<&expr2ct::convert_code_assume>},
    {"assert", print_statement<&expr2ct::convert_code_assert>},
    {"break", print_statement<&expr2ct::convert_code_break>},
    {"continue", print_statement<&expr2ct::convert_code_continue>},
    {"decl", print_statement<&expr2ct::convert_code_decl>},
    {"assign", print_statement<&expr2ct::convert_code_assign>},
    {"init", print_statement<&expr2ct::convert_code_init>},
    {"lock", print_statement<&expr2ct::convert_code_lock>},
    {"unlock", print_statement<&expr2ct::convert_code_unlock>},
    {"function_call",
     [](expr2ct &p, layoutt &dest, const codet &src, unsigned indent) {
       p.convert_code_function_call(dest, static_cast<const code_function_callt &>(src), indent);
     }},
    {"label", print_statement<&expr2ct::convert_code_label>},
    {"free", print_statement<&expr2ct::convert_code_free>}};
  return forms;
}

void expr2ct::convert_code(layoutt &dest, const codet &src, unsigned indent)
{
  auto form = statement_forms().find(src.get_statement());
  if(form == statement_forms().end())
    dest.text(norep_text(src));
  else
    form->second(*this, dest, src, indent);
}

void expr2ct::convert_code_block(layoutt &dest, const codet &src, unsigned indent)
{
  // the braces stand two columns left of the statements, at the left
  // margin at the least
  const std::string brace_indent = indent_str(indent >= 2 ? indent - 2 : 0);

  dest.text(brace_indent + "{\n");

  for(const exprt &operand : src.operands())
  {
    if(operand.id() == "code" && to_code(operand).get_statement() == "block")
      dest.block(to_code(operand), indent + 2);
    else
      convert_sub_code(dest, operand, indent);
  }

  dest.text(brace_indent + "}\n");
}

void expr2ct::convert_code_expression(layoutt &dest, const codet &src, unsigned indent)
{
  dest.text(indent_str(indent));
  if(src.operands().size() == 1)
    dest.expr(src.op0());
  else
    dest.text(norep_text(src));
  dest.text(";\n");
}

void expr2ct::convert_code_decl(layoutt &dest, const codet &src, unsigned indent)
{
  const std::size_t count = src.operands().size();
  if(count != 1 && count != 2)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent));
  dest.type(src.op0().type());
  dest.text(" ");
  dest.expr(src.op0());
  if(count == 2)
  {
    dest.text(" = ");
    dest.expr(src.op1());
  }
  dest.text(";\n");
}

void expr2ct::convert_code_return(layoutt &dest, const codet &src, unsigned indent)
{
  const std::size_t count = src.operands().size();
  if(count > 1)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent) + "return");
  if(count == 1)
  {
    dest.text(" ");
    dest.expr(src.op0());
  }
  dest.text(";\n");
}

void expr2ct::convert_code_goto(layoutt &dest, const codet &src, unsigned indent)
{
  dest.text(indent_str(indent) + "goto " + src.get_string("destination") + ";\n");
}

void expr2ct::convert_code_break(layoutt &dest, const codet &, unsigned indent)
{
  dest.text(indent_str(indent) + "break;\n");
}

void expr2ct::convert_code_continue(layoutt &dest, const codet &, unsigned indent)
{
  dest.text(indent_str(indent) + "continue;\n");
}

void expr2ct::convert_code_asm(layoutt &dest, const codet &, unsigned indent)
{
  dest.text(indent_str(indent) + "asm();\n");
}

void expr2ct::convert_code_ifthenelse(layoutt &dest, const codet &src, unsigned indent)
{
  const exprt::operandst &operands = src.operands();
  if(operands.size() != 2 && operands.size() != 3)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent) + "if(");
  dest.expr(operands[0]);
  dest.text(")\n");

  if(operands[1].is_nil())
    dest.text(indent_str(indent + 2) + ";\n");
  else
    convert_sub_code(dest, operands[1], indent + 2);

  if(operands.size() == 3 && operands[2].is_not_nil())
  {
    dest.text(indent_str(indent) + "else\n");
    convert_sub_code(dest, operands[2], indent + 2);
  }

  dest.text("\n");
}

void expr2ct::convert_code_while(layoutt &dest, const codet &src, unsigned indent)
{
  if(src.operands().size() != 2)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent) + "while(");
  dest.expr(src.op0());

  if(src.op1().is_nil())
    dest.text(");\n");
  else
  {
    dest.text(")\n");
    convert_sub_code(dest, src.op1(), indent + 2);
  }

  dest.text("\n");
}

void expr2ct::convert_code_dowhile(layoutt &dest, const codet &src, unsigned indent)
{
  if(src.operands().size() != 2)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent));

  if(src.op1().is_nil())
    dest.text("do; ");
  else
  {
    dest.text("do\n");
    convert_sub_code(dest, src.op1(), indent + 2);
    dest.text(indent_str(indent));
  }

  dest.text("while(");
  dest.expr(src.op0());
  dest.text(");\n\n");
}

void expr2ct::convert_code_for(layoutt &dest, const codet &src, unsigned indent)
{
  if(src.operands().size() != 4)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent) + "for(");

  if(src.op0().is_not_nil())
    dest.expr(src.op0());
  dest.text(";");
  if(src.op1().is_not_nil())
  {
    dest.text(" ");
    dest.expr(src.op1());
  }
  dest.text(";");
  if(src.op2().is_not_nil())
  {
    dest.text(" ");
    dest.expr(src.op2());
  }

  if(src.op3().is_nil())
    dest.text(");\n");
  else
  {
    dest.text(")\n");
    convert_sub_code(dest, src.op3(), indent + 2);
  }

  dest.text("\n");
}

void expr2ct::convert_code_switch(layoutt &dest, const codet &src, unsigned indent)
{
  const exprt::operandst &operands = src.operands();
  if(operands.empty())
    return dest.text(norep_text(src));

  dest.text(indent_str(indent) + "switch(");
  dest.expr(operands[0]);
  dest.text(")\n" + indent_str(indent) + "{\n");

  for(std::size_t i = 1; i < operands.size(); i++)
  {
    const exprt &operand = operands[i];

    if(operand.id() == "code" && to_code(operand).get_statement() == "block")
    {
      for(const exprt &statement : operand.operands())
        convert_sub_code(dest, statement, indent + 2);
    }
    else
      dest.text(norep_text(operand));
  }

  dest.text(indent_str(indent) + "}\n");
}

void expr2ct::convert_code_assign(layoutt &dest, const codet &src, unsigned indent)
{
  dest.text(indent_str(indent));
  convert_binary(dest, src, "=", PREC_ASSIGN, true);
  dest.text(";");
}

void expr2ct::convert_code_init(layoutt &dest, const codet &src, unsigned indent)
{
  dest.text(indent_str(indent) + "INIT ");
  convert_binary(dest, src, "=", PREC_ASSIGN, true);
  dest.text(";");
}

void expr2ct::convert_code_call_like(layoutt &dest, const codet &src, unsigned indent,
                                     const char *keyword)
{
  if(src.operands().size() != 1)
    return dest.text(norep_text(src));

  dest.text(indent_str(indent) + keyword + "(");
  dest.expr(src.op0());
  dest.text(");");
}

void expr2ct::convert_code_assume(layoutt &dest, const codet &src, unsigned indent)
{
  convert_code_call_like(dest, src, indent, "assume");
}

void expr2ct::convert_code_assert(layoutt &dest, const codet &src, unsigned indent)
{
  convert_code_call_like(dest, src, indent, "assert");
}

void expr2ct::convert_code_lock(layoutt &dest, const codet &src, unsigned indent)
{
  convert_code_call_like(dest, src, indent, "LOCK");
}

void expr2ct::convert_code_unlock(layoutt &dest, const codet &src, unsigned indent)
{
  convert_code_call_like(dest, src, indent, "UNLOCK");
}

void expr2ct::convert_code_free(layoutt &dest, const codet &src, unsigned indent)
{
  convert_code_call_like(dest, src, indent, "FREE");
}

void expr2ct::convert_code_printf(layoutt &dest, const codet &src, unsigned indent)
{
  dest.text(indent_str(indent) + "PRINTF(");
  convert_list(dest, src.operands());
  dest.text(");");
}

void expr2ct::convert_code_function_call(layoutt &dest, const code_function_callt &src, unsigned)
{
  if(src.operands().size() != 3)
    return dest.text(norep_text(src));

  if(src.lhs().is_not_nil())
  {
    dest.expr(src.lhs());
    dest.text("=");
  }

  dest.expr(src.function());
  dest.text("(");
  convert_list(dest, src.arguments());
  dest.text(")");
}

void expr2ct::convert_code_label(layoutt &dest, const codet &src, unsigned indent)
{
  if(src.operands().size() != 1)
    return dest.text(norep_text(src));

  // the labels, cases and default stand on lines of their own, after
  // an empty line
  bool started = false;

  const irept::named_subt &labels = src.find("labels").get_named_sub();
  if(!labels.empty())
  {
    dest.text("\n");
    started = true;
    for(const auto &label : labels)
      dest.text(indent_str(indent) + label.first.as_string() + ":\n");
  }

  const exprt &cases = static_cast<const exprt &>(src.find("case"));
  for(const exprt &value : cases.operands())
  {
    if(!started)
      dest.text("\n");
    started = true;
    dest.text(indent_str(indent) + "case ");
    dest.expr(value);
    dest.text(":\n");
  }

  if(src.get_bool("default"))
  {
    if(!started)
      dest.text("\n");
    dest.text(indent_str(indent) + "default:\n");
  }

  convert_sub_code(dest, src.op0(), indent);
}
