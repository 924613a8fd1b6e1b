/*
 * Drives a C file from its text to linked symbols, and does the same on a small scale for single
 * expressions. Parsing goes through the one global ansi_c_parser: start_parse sets it up, the text
 * is parsed, the result is swapped out, and end_parse empties it again, so two parses must not
 * overlap. The tree of a file stays in the language object between parse and typecheck, which
 * converts it in place, checks it into a fresh symbol table and links that into the caller's.
 * Functions that can fail return true on error.
 */
#include "ansi_c_language.h"

#include <fstream>
#include <sstream>

#include <util/config.h>
#include <util/message.h>

#include "ansi_c_convert.h"
#include "ansi_c_parser.h"
#include "ansi_c_typecheck.h"
#include "c_final.h"
#include "c_link.h"
#include "c_main.h"
#include "c_preprocess.h"
#include "expr2c.h"

const std::string &ansi_c_builtin_declarations()
{
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Order counts within the text: __builtin_va_list has to be declared before
  // __builtin_va_copy uses it, and the infinity constant before the arrays it sizes.
  static const std::string text =
    "void __ZANDRIC_assume(_Bool assumption);\n"
    "void assert(_Bool assertion);\n"
    "void __ZANDRIC_assert(_Bool assertion, const char *description);\n"
    "_Bool __ZANDRIC_same_object(const void *, const void *);\n"
    "_Bool __ZANDRIC_is_zero_string(const void *);\n"
    "unsigned __ZANDRIC_zero_string_length(const void *);\n"
    "unsigned __ZANDRIC_buffer_size(const void *);\n"
    "void WEXA_trace(int lvl, const char* event, ...);\n"
    "unsigned __ZANDRIC_POINTER_OBJECT(const void *p);\n"
    "signed __ZANDRIC_POINTER_OFFSET(const void *p);\n"
    "unsigned __ZANDRIC_constant_infinity_uint;\n"
    "_Bool __ZANDRIC_alloc[__ZANDRIC_constant_infinity_uint];\n"
    "unsigned __ZANDRIC_alloc_size[__ZANDRIC_constant_infinity_uint];\n"
    "extern const char __func__[];\n"
    "_Bool __ZANDRIC_isnan(double f);\n"
    "_Bool __ZANDRIC_isfinite(double f);\n"
    "_Bool __ZANDRIC_isinf(double f);\n"
    "_Bool __ZANDRIC_isnormal(double f);\n"
    "extern int __ZANDRIC_rounding_mode;\n"
    "int __ZANDRIC_abs(int x);\n"
    "long int __ZANDRIC_labs(long int x);\n"
    "double __ZANDRIC_fabs(double x);\n"
    "long double __ZANDRIC_fabsl(long double x);\n"
    "float __ZANDRIC_fabsf(float x);\n"
    "typedef void* __builtin_va_list;\n"
    "void __builtin_va_start(void *ap, void *x);\n"
    "void __builtin_va_end(void *ap);\n"
    "void __builtin_va_copy(__builtin_va_list dest, __builtin_va_list src);\n"
    "int __builtin_constant_p(int);\n\n"
    "int __builtin_abs(int);\n"
    "long int __builtin_labs(long);\n"
    "double __builtin_cos(double);\n"
    "double __builtin_cosf(double);\n"
    "double __builtin_fabs(double);\n"
    "double __builtin_fabsf(double);\n"
    "int __builtin_memcmp(const void *s1, const void *s2, unsigned n);\n"
    "void *__builtin_memcpy(void *dest, const void *src, unsigned n);\n"
    "double __builtin_sin(double);\n"
    "float __builtin_sinf(float);\n"
    "double __builtin_sqrt(double);\n"
    "float __builtin_sqrtf(float);\n"
    "int __builtin_strcmp(const char *s1, const char *s2);\n"
    "unsigned __builtin_strlen(const char *s);\n"
    "int __builtin_strncmp(const char *s1, const char *s2, unsigned n);\n"
    "void __builtin_abort();\n"
    "void __builtin_prefetch(void *);\n"
    "int __builtin_printf(const char *fmt, ...);\n"
    "int __builtin_fprintf(void *stream, const char *fmt, ...);\n"
    "int __builtin_fscanf(void *stream, const char *fmt, ...);\n"
    "int __builtin_scanf(const char *str, const char *fmt, ...);\n"
    "int __builtin_fputs(const char *s, void *stream);\n"
    "int __builtin_expect(int, int);\n"
    "void *__builtin_memset(void *s, int c, unsigned n);\n"
    "char *__builtin_strcat(char *dest, const char *src);\n"
    "char *__builtin_strcpy(char *dest, const char *src);\n"
    "char *__builtin_strncpy(char *dest, const char *src, unsigned n);\n"
    "void __builtin_exit(int status);\n"
    "char *__builtin_strchr(const char *s, int c);\n"
    "unsigned __builtin_strspn(const char *s, const char *accept);\n"
    "unsigned __builtin_strcspn(const char *s, const char *reject);\n"
    "char *__builtin_strstr(const char *a, const char *b);\n"
    "char *__builtin_strpbrk(const char *s, const char *accept);\n"
    "char *__builtin_strrchr(const char *s, int c);\n"
    "char *__builtin_strncat(char *dest, const char *src, unsigned n);\n"
    "void *__builtin_alloca(unsigned s);\n"
    "int __builtin_ffs(int i);\n"
    "char *__builtin_index(const char *s, int c);\n"
    "char *__builtin_rindex(const char *s, int c);\n"
    "int __builtin_bcmp(const void *s1, const void *s2, unsigned n);\n"
    "int __builtin_bzero(void *s, unsigned n);\n"
    "long double __builtin_sinl(long double x);\n"
    "long double __builtin_cosl(long double x);\n"
    "long double __builtin_sqrtl(long double x);\n"
    "long double __builtin_fabsl(long double x);\n"
    "float __builtin_inff();\n"
    "double __builtin_inf();\n"
    "long double __builtin_infl();\n\n\n\n";
  return text;
}

languaget *new_ansi_c_language()
{
  return new ansi_c_languaget;
}

// Sets the global parser up for one parse of the text in 'in'.
static void start_parse(std::istream &in, const irep_idt &filename,
                        message_handlert &message_handler, int grammar, int mode)
{
  // clear comes first: it drops the scopes and the tree of an earlier parse and leaves the single
  // outermost scope that declarations need.
  ansi_c_parser.clear();
  ansi_c_parser.filename = filename;
  ansi_c_parser.function = irep_idt();
  ansi_c_parser.in = &in;
  ansi_c_parser.set_message_handler(&message_handler);
  ansi_c_parser.grammar = grammar;
  ansi_c_parser.mode = mode;
  ansi_c_scanner_init();
}

// Clears the global parser and lets go of the stream and the handler
// of the last parse, which belong to the caller.
static void end_parse()
{
  // Whatever tree is still in the parser is lost here, so callers swap out what they want to keep
  // beforehand.
  ansi_c_parser.clear();
  ansi_c_parser.in = nullptr;
  ansi_c_parser.set_message_handler(nullptr);
}

static bool has_suffix(const std::string &s, const std::string &suffix)
{
  // The size test guards the subtraction, which is unsigned and would wrap around for a string
  // shorter than the suffix. For "a.i" the comparison starts at 3 - 2 = 1.
  return s.size() >= suffix.size() &&
    s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ansi_c_languaget::preprocess(std::istream &instream, const std::string &path,
                                  std::ostream &outstream, message_handlert &message_handler)
{
  // the part from the last dot on is exactly ".i"
  if(has_suffix(path, ".i"))
  {
    // The file is opened anew by its path; instream is not read in this case. Its bytes are passed
    // on unchanged.
    std::ifstream in(path, std::ios::binary);
    if(!in)
    {
      messaget message(message_handler);
      message.print(1, "failed to open " + path);
      return true;
    }
    outstream << in.rdbuf();
    return false;
  }

  return c_preprocess(instream, path, outstream, message_handler);
}

bool ansi_c_languaget::parse(std::istream &instream, const std::string &path,
                             message_handlert &message_handler)
{
  // Set before anything can fail, so modules_provided names the last file that parse was called
  // for, even if that parse ended in an error.
  parse_path = path;

  // Preprocessing is finished before the global parser is touched; if it fails, the tree of an
  // earlier parse stays in place.
  std::ostringstream preprocessed;
  if(preprocess(instream, path, preprocessed, message_handler))
    return true;

  // The built-in declarations and the file are parsed in the same mode, which depends on the
  // configured platform alone.
  const int mode = config.ansi_c.platform == configt::ansi_ct::I386_WIN32 ? ansi_c_parsert::MSC
                                                                          : ansi_c_parsert::GCC;

  std::istringstream builtins(ansi_c_builtin_declarations());
  start_parse(builtins, "<built-in>", message_handler, ansi_c_parsert::LANGUAGE, mode);
  bool result = ansi_c_parser.parse();

  if(!result)
  {
    // the same parser goes on, so that the scopes of the built-in
    // declarations (__builtin_va_list) are known in the file
    std::istringstream in(preprocessed.str());
    // start_parse is not used for the second text because its clear would drop the scopes and the
    // declarations read so far. The position is set by hand instead, so that messages name the
    // file and count its lines from its own beginning.
    ansi_c_parser.line_no = 0;
    ansi_c_parser.filename = path;
    ansi_c_parser.in = &in;
    ansi_c_scanner_init();
    result = ansi_c_parser.parse();
  }

  // Done after a failed parse as well. The tree this object held before moves into the parser and
  // is discarded by end_parse.
  parse_tree.swap(ansi_c_parser.parse_tree);
  end_parse();
  return result;
}

void ansi_c_languaget::modules_provided(std::set<std::string> &modules)
{
  modules.insert(translation_unit(parse_path));
}

// The tree is changed in place by the conversion, so a parse belongs before each call. Each step
// runs only if the one before succeeded: an error in conversion or checking returns before context
// is touched, and only a fully checked table reaches c_link.
bool ansi_c_languaget::typecheck(contextt &context, const std::string &module,
                                 message_handlert &message_handler)
{
  if(ansi_c_convert(parse_tree, module, message_handler))
    return true;

  contextt new_context;
  if(ansi_c_typecheck(parse_tree, new_context, module, message_handler))
    return true;

  return c_link(context, new_context, message_handler, module);
}

bool ansi_c_languaget::merge_context(contextt &dest, contextt &src,
                                     message_handlert &message_handler,
                                     const std::string &module) const
{
  return c_link(dest, src, message_handler, module);
}

bool ansi_c_languaget::final(contextt &context, message_handlert &message_handler)
{
  if(c_final(context, message_handler))
    return true;
  // "c::" is the same prefix that ansi_c_convertt puts in front of identifiers, so the C function
  // main is looked for as "c::main".
  return c_main(context, "c::", "c::main", message_handler);
}

// The module name is ignored and the conversion gets an empty one. On a syntax error expr stays
// nil; if conversion or type checking fails, it holds the tree as far as it was processed.
bool ansi_c_languaget::to_expr(const std::string &code, const std::string &, exprt &expr,
                               message_handlert &message_handler, const namespacet &ns)
{
  expr.make_nil();

  std::istringstream in(code);
  // The mode is GCC here whatever the platform, and the built-in declarations are not parsed
  // first, so the parser starts with an empty scope.
  start_parse(in, irep_idt(), message_handler, ansi_c_parsert::EXPRESSION, ansi_c_parsert::GCC);

  // An accepted text that yields no item counts as an error too, which makes the access to the
  // front item below valid.
  bool result = ansi_c_parser.parse() || ansi_c_parser.parse_tree.items.empty();

  if(!result)
  {
    // the first item holds the parsed expression
    expr.swap(ansi_c_parser.parse_tree.items.front());
    // The type check works on the converted tree and is skipped when the conversion reports an
    // error.
    result =
      ansi_c_convert(expr, "", message_handler) || ansi_c_typecheck(expr, message_handler, ns);
  }

  // Reached on success and on error, because the stream that the parser points to is local to this
  // function.
  end_parse();
  return result;
}

void ansi_c_languaget::show_parse(std::ostream &out)
{
  parse_tree.output(out);
}

bool ansi_c_languaget::from_expr(const exprt &expr, std::string &code, const namespacet &ns)
{
  // Printing reports no failure of its own; the result is false in every case.
  code = expr2c(expr, ns);
  return false;
}

bool ansi_c_languaget::from_type(const typet &type, std::string &code, const namespacet &ns)
{
  code = type2c(type, ns);
  return false;
}
