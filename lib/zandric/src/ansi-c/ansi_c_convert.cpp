/*******************************************************************\
 Clean-up of parse trees.
\*******************************************************************/
#include "ansi_c_convert.h"

#include <cassert>

#include <util/config.h>

#include "ansi_c_convert_type.h"

void ansi_c_convertt::convert(ansi_c_parse_treet &parse_tree)
{
  for(auto &item : parse_tree.items)
    convert_declaration(item);
}

void ansi_c_convertt::convert_declaration(ansi_c_declarationt &declaration)
{
  c_storage_spect storage;
  convert_type(static_cast<typet &>(declaration.add("type")), storage);

  declaration.set("is_inline", storage.is_inline);
  declaration.set("is_static", storage.is_static);
  declaration.set("is_extern", storage.is_extern);
  declaration.set("is_register", storage.is_register);

  if(declaration.get_is_typedef())
    declaration.set("is_macro", true);

  declaration.set_name(final_prefix+declaration.get_name().as_string());

  exprt &value=declaration.value();
  if(value.is_nil())
    return;

  if(declaration.find("type").id()=="code")
  {
    // a function's value is its body; "int f()=1;" has an initializer
    if(value.id()!="code")
    {
      err_location(value);
      str << "function `" << declaration.get_base_name()
          << "' cannot have an initializer";
      throw 0;
    }
    convert_code(to_code(value));
  }
  else
    convert_expr(value);
}

void ansi_c_convertt::convert_expr(exprt &expr)
{
  if(expr.has_operands())
    for(auto &op : expr.operands())
      convert_expr(op);

  const irep_idt &id=expr.id();

  if(id=="symbol")
  {
    expr.set("identifier", final_prefix+expr.get_string("identifier"));
    expr.remove("#id_class");
    expr.remove("#base_name");
  }
  else if(id=="sizeof")
  {
    if(!expr.has_operands() || expr.operands().empty())
      convert_type(static_cast<typet &>(expr.add("sizeof-type")));
  }
  else if(id=="builtin_va_arg")
    convert_type(expr.type());
  else if(id=="builtin_offsetof")
    convert_type(static_cast<typet &>(expr.add("offsetof_type")));
  else if(id=="typecast")
    convert_type(expr.type());
}

void ansi_c_convertt::convert_type(typet &type)
{
  c_storage_spect storage;
  convert_type(type, storage);
}

void ansi_c_convertt::convert_type(typet &type, c_storage_spect &storage)
{
  {
    ansi_c_convert_typet convert_type_obj(get_message_handler());
    convert_type_obj.read(type);
    try
    {
      convert_type_obj.write(type);
    }
    catch(int)
    {
      // reported by the specifier conversion; it counts as our error
      had_error=true;
      throw;
    }
    storage=convert_type_obj.c_storage_spec;

    if(type.id()=="ansi_c_event")
    {
      const c_qualifierst &q=convert_type_obj.c_qualifiers;
      if(q.is_constant || q.is_volatile || q.is_restricted)
      {
        err_location(type);
        throw "no qualifiers permitted for event type";
      }
    }
  }

  const irep_idt &id=type.id();

  if(id=="pointer" || id=="array" || id=="incomplete_array" || id=="code")
  {
    c_storage_spect sub_storage;
    convert_type(type.subtype(), sub_storage);
    storage|=sub_storage;

    if(id=="array")
      convert_expr(static_cast<exprt &>(type.add("size")));
    else if(id=="code")
    {
      type.add("return_type").swap(type.subtype());
      type.remove("subtype");
      convert_arguments(type.add("arguments"));
    }
  }
  else if(id=="c_bitfield")
  {
    convert_type(type.subtype());
    convert_expr(static_cast<exprt &>(type.add("size")));
  }
  else if(id=="symbol")
  {
    type.set("identifier", final_prefix+type.get_string("identifier"));
    type.remove("#id_class");
    type.remove("#base_name");
  }
  else if(id=="struct" || id=="union" || id=="ansi_c_interface" ||
          id=="ansi_c_channel" || id=="ansi_c_behavior")
    convert_components(type.add("components"));
  else if(id=="type_of")
  {
    if(type.get_bool("#is_expression"))
      convert_expr(static_cast<exprt &>(static_cast<irept &>(type.subtype())));
    else
      convert_type(type.subtype());
  }
  else if(id=="c_enum" || id=="incomplete_c_enum")
    type.set("width", config.ansi_c.int_width);
  else if(id=="void")
    type.id("empty");
}

void ansi_c_convertt::convert_arguments(irept &arguments)
{
  irept::subt &list=arguments.get_sub();

  if(!list.empty() && list.back().id()=="ansi_c_ellipsis")
  {
    arguments.set("ellipsis", true);
    list.pop_back();
  }

  for(auto &p : list)
  {
    if(p.id()=="ansi_c_ellipsis")
      throw "ellipsis only allowed as last argument";
    if(p.id()!="declaration")
      throw "unexpected argument: "+p.id_string();

    typet &p_type=static_cast<typet &>(p.add("type"));
    convert_type(p_type);

    irept argument("argument");
    argument.add("type").swap(p_type);
    argument.set("#base_name", p.get("base_name"));
    argument.add("#location")=p.find("#location");
    argument.set("#identifier", final_prefix+p.get_string("name"));
    p.swap(argument);
  }
}

void ansi_c_convertt::convert_components(irept &components)
{
  for(auto &p : components.get_sub())
  {
    assert(p.id()=="declaration");

    irept component("component");
    component.add("#location")=p.find("#location");
    component.set("name", p.get("base_name"));
    component.set("pretty_name", p.get("base_name"));
    component.add("type")=p.find("type");
    convert_type(static_cast<typet &>(component.add("type")));
    p.swap(component);
  }
}

void ansi_c_convertt::convert_code(codet &code)
{
  const irep_idt &statement=code.get_statement();
  exprt::operandst &ops=code.operands();

  if(statement=="expression")
  {
    assert(ops.size()==1);
    convert_expr(ops[0]);
  }
  else if(statement=="decl")
  {
    assert(ops.size()==1 || ops.size()==2);
    convert_expr(ops[0]);
    if(ops.size()==2)
      convert_expr(ops[1]);
  }
  else if(statement=="label")
  {
    assert(ops.size()==1);
    convert_code(to_code(ops[0]));
    if(code.find("case").is_not_nil())
      convert_expr(static_cast<exprt &>(code.add("case")));
  }
  else if(statement=="block" || statement=="decl-block")
  {
    if(code.has_operands())
      for(auto &op : ops)
        convert_code(to_code(op));
  }
  else if(statement=="ifthenelse")
  {
    assert(ops.size()==2 || ops.size()==3);
    convert_expr(ops[0]);
    convert_code(to_code(ops[1]));
    if(ops.size()==3)
      convert_code(to_code(ops[2]));
  }
  else if(statement=="while" || statement=="dowhile" || statement=="switch")
  {
    assert(ops.size()==2);
    convert_expr(ops[0]);
    convert_code(to_code(ops[1]));
  }
  else if(statement=="for")
  {
    assert(ops.size()==4);
    if(ops[0].is_not_nil())
      convert_code(to_code(ops[0]));
    if(ops[1].is_not_nil())
      convert_expr(ops[1]);
    if(ops[2].is_not_nil())
    {
      convert_expr(ops[2]);
      codet expression("expression");
      expression.move_to_operands(ops[2]);
      ops[2].swap(expression);
    }
    convert_code(to_code(ops[3]));
  }
  else if(statement=="return")
  {
    if(ops.size()==1)
      convert_expr(ops[0]);
  }
  else if(statement=="break" || statement=="goto" || statement=="continue" ||
          statement=="skip" || statement=="asm")
  {
  }
  else
  {
    err_location(code);
    str << "unexpected statement during conversion: " << statement;
    throw 0;
  }
}

template<typename F>
bool ansi_c_convertt::guarded(F f)
{
  report_exceptions(*this, f);
  error_location.make_nil();
  return get_error_found();
}

bool ansi_c_convert(
  ansi_c_parse_treet &parse_tree,
  const std::string &module,
  message_handlert &message_handler)
{
  ansi_c_convertt converter(module, message_handler);
  return converter.guarded([&] { converter.convert(parse_tree); });
}

bool ansi_c_convert(
  exprt &expr,
  const std::string &module,
  message_handlert &message_handler)
{
  ansi_c_convertt converter(module, message_handler);
  return converter.guarded([&] { converter.convert_expr(expr); });
}
