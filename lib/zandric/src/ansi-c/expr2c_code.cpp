/*******************************************************************\
 The C printer, statements.
\*******************************************************************/
#include <util/std_code.h>

#include "expr2c_class.h"

std::string expr2ct::convert_sub_code(const exprt &src, unsigned indent)
{
  if(src.id()!="code")
    return norep_text(src);
  return convert_code(static_cast<const codet &>(src), indent);
}

namespace {

// Prints a statement through the member that prints its kind.
template<std::string (expr2ct::*print)(const codet &, unsigned)>
std::string print_with(expr2ct &printer, const codet &src, unsigned indent)
{
  return (printer.*print)(src, indent);
}

} // namespace

const std::unordered_map<irep_idt, expr2ct::statement_printert, dstring_hash> &
expr2ct::statement_forms()
{
  static const std::unordered_map<irep_idt, statement_printert, dstring_hash> forms=
  {
    {"cost", [](expr2ct &p, const codet &src, unsigned) {
      unsigned precedence;
      return p.convert_cost(src, precedence);
    }},
    {"expression", print_with<&expr2ct::convert_code_expression>},
    {"block", print_with<&expr2ct::convert_code_block>},
    {"switch", print_with<&expr2ct::convert_code_switch>},
    {"for", print_with<&expr2ct::convert_code_for>},
    {"while", print_with<&expr2ct::convert_code_while>},
    {"asm", print_with<&expr2ct::convert_code_asm>},
    {"skip", [](expr2ct &, const codet &, unsigned indent) { return indent_str(indent)+";\n"; }},
    {"dowhile", print_with<&expr2ct::convert_code_dowhile>},
    {"ifthenelse", print_with<&expr2ct::convert_code_ifthenelse>},
    {"return", print_with<&expr2ct::convert_code_return>},
    {"goto", print_with<&expr2ct::convert_code_goto>},
    {"printf", print_with<&expr2ct::convert_code_printf>},
    {"assume", print_with<&expr2ct::convert_code_assume>},
    {"assert", print_with<&expr2ct::convert_code_assert>},
    {"break", print_with<&expr2ct::convert_code_break>},
    {"continue", print_with<&expr2ct::convert_code_continue>},
    {"decl", print_with<&expr2ct::convert_code_decl>},
    {"assign", print_with<&expr2ct::convert_code_assign>},
    {"init", print_with<&expr2ct::convert_code_init>},
    {"lock", print_with<&expr2ct::convert_code_lock>},
    {"unlock", print_with<&expr2ct::convert_code_unlock>},
    {"function_call", [](expr2ct &p, const codet &src, unsigned indent) {
      return p.convert_code_function_call(static_cast<const code_function_callt &>(src), indent);
    }},
    {"label", print_with<&expr2ct::convert_code_label>},
    {"free", print_with<&expr2ct::convert_code_free>}
  };
  return forms;
}

std::string expr2ct::convert_code(const codet &src, unsigned indent)
{
  auto form=statement_forms().find(src.get_statement());
  if(form==statement_forms().end())
    return norep_text(src);
  return form->second(*this, src, indent);
}

std::string expr2ct::convert_code_block(const codet &src, unsigned indent)
{
  // the braces stand two columns left of the statements, at the left
  // margin at the least
  const std::string brace_indent=indent_str(indent>=2?indent-2:0);

  std::string dest=brace_indent+"{\n";

  for(const exprt &operand : src.operands())
  {
    if(operand.id()=="code" && to_code(operand).get_statement()=="block")
      dest+=convert_code_block(to_code(operand), indent+2);
    else
      dest+=convert_sub_code(operand, indent);
  }

  dest+=brace_indent+"}\n";
  return dest;
}

std::string expr2ct::convert_code_expression(const codet &src, unsigned indent)
{
  const std::string expr=src.operands().size()==1?convert(src.op0()):norep_text(src);
  return indent_str(indent)+expr+";\n";
}

std::string expr2ct::convert_code_decl(const codet &src, unsigned indent)
{
  const std::size_t count=src.operands().size();
  if(count!=1 && count!=2)
    return norep_text(src);

  std::string dest=indent_str(indent)+convert(src.op0().type())+" "+convert(src.op0());
  if(count==2)
    dest+=" = "+convert(src.op1());
  dest+=";\n";
  return dest;
}

std::string expr2ct::convert_code_return(const codet &src, unsigned indent)
{
  const std::size_t count=src.operands().size();
  if(count>1)
    return norep_text(src);

  std::string dest=indent_str(indent)+"return";
  if(count==1)
    dest+=" "+convert(src.op0());
  dest+=";\n";
  return dest;
}

std::string expr2ct::convert_code_goto(const codet &src, unsigned indent)
{
  return indent_str(indent)+"goto "+src.get_string("destination")+";\n";
}

std::string expr2ct::convert_code_break(const codet &, unsigned indent)
{
  return indent_str(indent)+"break;\n";
}

std::string expr2ct::convert_code_continue(const codet &, unsigned indent)
{
  return indent_str(indent)+"continue;\n";
}

std::string expr2ct::convert_code_asm(const codet &, unsigned indent)
{
  return indent_str(indent)+"asm();\n";
}

std::string expr2ct::convert_code_ifthenelse(const codet &src, unsigned indent)
{
  const exprt::operandst &operands=src.operands();
  if(operands.size()!=2 && operands.size()!=3)
    return norep_text(src);

  std::string dest=indent_str(indent)+"if("+convert(operands[0])+")\n";

  if(operands[1].is_nil())
    dest+=indent_str(indent+2)+";\n";
  else
    dest+=convert_sub_code(operands[1], indent+2);

  if(operands.size()==3 && operands[2].is_not_nil())
  {
    dest+=indent_str(indent)+"else\n";
    dest+=convert_sub_code(operands[2], indent+2);
  }

  dest+="\n";
  return dest;
}

std::string expr2ct::convert_code_while(const codet &src, unsigned indent)
{
  if(src.operands().size()!=2)
    return norep_text(src);

  std::string dest=indent_str(indent)+"while("+convert(src.op0());

  if(src.op1().is_nil())
    dest+=");\n";
  else
    dest+=")\n"+convert_sub_code(src.op1(), indent+2);

  dest+="\n";
  return dest;
}

std::string expr2ct::convert_code_dowhile(const codet &src, unsigned indent)
{
  if(src.operands().size()!=2)
    return norep_text(src);

  std::string dest=indent_str(indent);

  if(src.op1().is_nil())
    dest+="do; ";
  else
    dest+="do\n"+convert_sub_code(src.op1(), indent+2)+indent_str(indent);

  dest+="while("+convert(src.op0())+");\n";
  dest+="\n";
  return dest;
}

std::string expr2ct::convert_code_for(const codet &src, unsigned indent)
{
  if(src.operands().size()!=4)
    return norep_text(src);

  std::string dest=indent_str(indent)+"for(";

  if(src.op0().is_not_nil())
    dest+=convert(src.op0());
  dest+=";";
  if(src.op1().is_not_nil())
    dest+=" "+convert(src.op1());
  dest+=";";
  if(src.op2().is_not_nil())
    dest+=" "+convert(src.op2());

  if(src.op3().is_nil())
    dest+=");\n";
  else
    dest+=")\n"+convert_sub_code(src.op3(), indent+2);

  dest+="\n";
  return dest;
}

std::string expr2ct::convert_code_switch(const codet &src, unsigned indent)
{
  const exprt::operandst &operands=src.operands();
  if(operands.empty())
    return norep_text(src);

  std::string dest=indent_str(indent)+"switch("+convert(operands[0])+")\n";
  dest+=indent_str(indent)+"{\n";

  for(std::size_t i=1; i<operands.size(); i++)
  {
    const exprt &operand=operands[i];

    if(operand.id()=="code" && to_code(operand).get_statement()=="block")
    {
      for(const exprt &statement : operand.operands())
        dest+=convert_sub_code(statement, indent+2);
    }
    else
      dest+=norep_text(operand);
  }

  dest+=indent_str(indent)+"}\n";
  return dest;
}

std::string expr2ct::convert_code_assign(const codet &src, unsigned indent)
{
  return indent_str(indent)+convert_binary(src, "=", PREC_ASSIGN, true)+";";
}

std::string expr2ct::convert_code_init(const codet &src, unsigned indent)
{
  return indent_str(indent)+"INIT "+convert_binary(src, "=", PREC_ASSIGN, true)+";";
}

std::string expr2ct::convert_code_call_like(const codet &src, unsigned indent, const char *keyword)
{
  if(src.operands().size()!=1)
    return norep_text(src);

  return indent_str(indent)+keyword+"("+convert(src.op0())+");";
}

std::string expr2ct::convert_code_assume(const codet &src, unsigned indent)
{
  return convert_code_call_like(src, indent, "assume");
}

std::string expr2ct::convert_code_assert(const codet &src, unsigned indent)
{
  return convert_code_call_like(src, indent, "assert");
}

std::string expr2ct::convert_code_lock(const codet &src, unsigned indent)
{
  return convert_code_call_like(src, indent, "LOCK");
}

std::string expr2ct::convert_code_unlock(const codet &src, unsigned indent)
{
  return convert_code_call_like(src, indent, "UNLOCK");
}

std::string expr2ct::convert_code_free(const codet &src, unsigned indent)
{
  return convert_code_call_like(src, indent, "FREE");
}

std::string expr2ct::convert_code_printf(const codet &src, unsigned indent)
{
  return indent_str(indent)+"PRINTF("+convert_list(src.operands())+");";
}

std::string expr2ct::convert_code_function_call(const code_function_callt &src, unsigned)
{
  if(src.operands().size()!=3)
    return norep_text(src);

  std::string dest;
  if(src.lhs().is_not_nil())
    dest+=convert(src.lhs())+"=";

  dest+=convert(src.function())+"("+convert_list(src.arguments())+")";
  return dest;
}

std::string expr2ct::convert_code_label(const codet &src, unsigned indent)
{
  if(src.operands().size()!=1)
    return norep_text(src);

  std::string dest;

  const irept::named_subt &labels=src.find("labels").get_named_sub();
  if(!labels.empty())
  {
    dest+="\n";
    for(const auto &label : labels)
      dest+=indent_str(indent)+label.first.as_string()+":\n";
  }

  const exprt &cases=static_cast<const exprt &>(src.find("case"));
  for(const exprt &value : cases.operands())
  {
    if(dest.empty())
      dest+="\n";
    dest+=indent_str(indent)+"case "+convert(value)+":\n";
  }

  if(src.get_bool("default"))
  {
    if(dest.empty())
      dest+="\n";
    dest+=indent_str(indent)+"default:\n";
  }

  dest+=convert_sub_code(src.op0(), indent);
  return dest;
}
