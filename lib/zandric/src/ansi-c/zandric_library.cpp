/*******************************************************************\
 The library of C models.

 Each text begins with a line break, includes the headers that the
 model needs behind guards of their own (the selected texts are put
 into one translation unit), and defines the function. Results of
 input and output are unconstrained values within what C fixes;
 reading functions fill buffers with unconstrained characters;
 stream arguments are dereferenced (read into a local) so that
 pointer checks see them.
 Models of string functions have a variant for string abstraction
 that asserts zero termination and buffer sizes and keeps the
 zero-string bookkeeping.
\*******************************************************************/
#include "zandric_library.h"

#include <sstream>

#include <util/config.h>

#include "ansi_c_language.h"

// clang-format off

#define GUARDED_INCLUDE(guard, header) \
  "#ifndef " guard "\n#include <" header ">\n#define " guard "\n#endif\n\n"

// Expands to a string literal that the compiler joins with the model text next to it. Several
// selected models may each bring this block; the first defines the guard and later ones skip the
// include. Most models that use it leave locals uninitialized to stand for any value and then
// narrow them with an assumption. In fread, nitems 3 and size 4 with nread 2 fill 8 bytes; in
// fgets, size 4 allows a length of 0 to 3, so the terminator still fits, and a size of 0 or less
// writes nothing.
#define STDIO_H GUARDED_INCLUDE("__ZANDRIC_STDIO_H_INCLUDED", "stdio.h")
// Brings malloc and free to the models that own memory. fopen and fdopen return either null or a
// fresh FILE object from malloc, and fclose frees it; the stream models read *stream, so using a
// stream after fclose becomes a read of freed memory that pointer checks can report.
#define STDLIB_H GUARDED_INCLUDE("__ZANDRIC_STDLIB_H_INCLUDED", "stdlib.h")
// The plain variants work byte by byte. strncpy pads with zeros: n 5 and the source "ab" write a,
// b and three zeros. memmove picks its direction from the addresses: moving 3 bytes up by one
// copies the last byte first, so none is overwritten before it is read. strcmp and strncmp take
// the shortcut for equal pointers only if they are not null, so a pair of null pointers still
// reaches the code that reads or checks the strings.
#define STRING_H GUARDED_INCLUDE("__ZANDRIC_STRING_H_INCLUDED", "string.h")
// Needed by the model of read for ssize_t. The result lies between -1 and nbyte, and the cast of
// nbyte to ssize_t keeps that comparison signed; unsigned, -1 would turn into a huge value. With
// -1 or 0 the fill loop does not run; with nbyte 8 and a result of 3, three characters are
// written.
#define UNISTD_H GUARDED_INCLUDE("__ZANDRIC_UNISTD_H_INCLUDED", "unistd.h")
// Supplies the FP_ constants for the classification models, whose tests depend on their order: NaN
// and infinity go first, zero has to be caught before the last line, and whatever is then not
// normal must be subnormal, such as 1e-310 as a double. This header may also define isnan and its
// relatives as macros; the models of those names undefine them first, or the macro would expand
// inside the function's own declaration.
#define MATH_H GUARDED_INCLUDE("__ZANDRIC_MATH_H_INCLUDED", "math.h")
// Gives the lock types whose fields the macros from zandric_library_header access, so the
// configured platform has to match the header found here. In the lock models 0 means free and 1
// means held. Locking assumes the field is 0 and sets it to 1 within one atomic section, so no
// other thread can get in between; executions in which the lock is taken are dropped instead of
// waiting. The try variants return 1 in that case and leave the atomic section on both paths.
#define PTHREAD_H GUARDED_INCLUDE("__ZANDRIC_PTHREAD_H_INCLUDED", "pthread.h")


// a result left unconstrained, the stream read
#define UNCONSTRAINED_STREAM_RESULT(declaration, result_type) \
  "\n" STDIO_H "inline " declaration "\n{\n  __ZANDRIC_HIDE:;\n  " result_type \
  " return_value;\n  FILE contents=*stream;\n  return return_value;\n}\n\n"

// a character or EOF
#define CHARACTER_READ(declaration, stream_read) \
  "\n" STDIO_H "inline " declaration "\n{\n  __ZANDRIC_HIDE:;\n  int return_value;\n" \
  stream_read \
  "  __ZANDRIC_assume(return_value==EOF || (return_value>=0 && return_value<=255));\n" \
  "  return return_value;\n}\n\n"

// the class of a floating-point number by the built-in tests
#define FPCLASSIFY(name, type) \
  "\n" MATH_H "inline int " name "(" type " d)\n{\n  __ZANDRIC_HIDE:;\n" \
  "  if(__ZANDRIC_isnan(d)) return FP_NAN;\n" \
  "  if(__ZANDRIC_isinf(d)) return FP_INFINITE;\n" \
  "  if(d==0) return FP_ZERO;\n" \
  "  if(__ZANDRIC_isnormal(d)) return FP_NORMAL;\n" \
  "  return FP_SUBNORMAL;\n}\n\n"

// Each entry pairs a symbol identifier with the C source of its model. The identifier must equal
// the key in the program's symbol table, including the c:: prefix, or add_zandric_library will
// never select the entry. Selected texts are joined in table order, so a model cannot rely on
// another one being present or standing before it. The pair of null pointers at the end stops the
// loop there, and new entries have to go in front of it. The __ZANDRIC_HIDE label recurs in many
// models; labels are local to a function, so the repetition does not clash.
const zandric_library_entryt zandric_library[] = {
// character classification and case, on ASCII codes
{"c::isalnum", R"(
inline int isalnum(int c)
{ return (c>='a' && c<='z') || (c>='A' && c<='Z') || (c>='0' && c<='9'); }

)"},
{"c::isalpha", R"(
inline int isalpha(int c)
{ return (c>='a' && c<='z') || (c>='A' && c<='Z'); }

)"},
{"c::isblank", R"(
inline int isblank(int c)
{ return c==' ' || c=='\t'; }

)"},
{"c::iscntrl", R"(
inline int iscntrl(int c)
{ return (c>=0 && c<='\037') || c=='\177'; }

)"},
{"c::isdigit", R"(
inline int isdigit(int c)
{ return c>='0' && c<='9'; }

)"},
{"c::isgraph", R"(
inline int isgraph(int c)
{ return c>='!' && c<='~'; }

)"},
{"c::islower", R"(
inline int islower(int c)
{ return c>='a' && c<='z'; }

)"},
{"c::isprint", R"(
inline int isprint(int c)
{ return c>=' ' && c<='~'; }

)"},
{"c::ispunct", R"(
inline int ispunct(int c)
{ return (c>='!' && c<='/') || (c>=':' && c<='@') || (c>='[' && c<='`') || (c>='{' && c<='~'); }

)"},
{"c::isspace", R"(
inline int isspace(int c)
{ return c==' ' || c=='\t' || c=='\n' || c=='\v' || c=='\f' || c=='\r'; }

)"},
{"c::isupper", R"(
inline int isupper(int c)
{ return c>='A' && c<='Z'; }

)"},
{"c::isxdigit", R"(
inline int isxdigit(int c)
{ return (c>='A' && c<='F') || (c>='a' && c<='f') || (c>='0' && c<='9'); }

)"},
{"c::tolower", R"(
inline int tolower(int c)
{ return (c>='A' && c<='Z')?c+('a'-'A'):c; }

)"},
{"c::toupper", R"(
inline int toupper(int c)
{ return (c>='a' && c<='z')?c-('a'-'A'):c; }

)"},

// command-line options
{"c::getopt", R"(
extern char *optarg;

inline int getopt(int argc, char * const argv[], const char *optstring)
{
  __ZANDRIC_HIDE:;
  int result;
  int index;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(optstring),
    "getopt zero-termination of 3rd argument");
  #endif
  if(result!=-1)
  {
    __ZANDRIC_assume(index>=0 && index<argc);
    optarg=argv[index];
  }
  return result;
}

)"},

// input and output
{"c::putchar", "\n" STDIO_H R"(inline int putchar(int c)
{
  __ZANDRIC_HIDE:;
  _Bool error;
  return error?EOF:(unsigned char)c;
}

)"},
{"c::puts", "\n" STDIO_H R"(inline int puts(const char *s)
{
  __ZANDRIC_HIDE:;
  int return_value;
  return return_value;
}

)"},
{"c::fopen", "\n" STDIO_H STDLIB_H R"(inline FILE *fopen(const char *filename, const char *mode)
{
  __ZANDRIC_HIDE:;
  _Bool error;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(filename),
    "fopen zero-termination of 1st argument");
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(mode),
    "fopen zero-termination of 2nd argument");
  #endif
  if(error) return 0;
  return malloc(sizeof(FILE));
}

)"},
{"c::fclose", "\n" STDIO_H STDLIB_H R"(inline int fclose(FILE *stream)
{
  __ZANDRIC_HIDE:;
  int return_value;
  free(stream);
  return return_value;
}

)"},
{"c::fdopen", "\n" STDIO_H STDLIB_H R"(inline FILE *fdopen(int handle, const char *mode)
{
  __ZANDRIC_HIDE:;
  _Bool error;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(mode),
    "fdopen zero-termination of 2nd argument");
  #endif
  if(error) return 0;
  return malloc(sizeof(FILE));
}

)"},
{"c::fgets", "\n" STDIO_H R"(inline char *fgets(char *str, int size, FILE *stream)
{
  __ZANDRIC_HIDE:;
  _Bool error;
  FILE contents=*stream;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  int resulting_size;
  __ZANDRIC_assert(__ZANDRIC_buffer_size(str)>=size, "buffer-overflow in fgets");
  if(size>0)
  {
    __ZANDRIC_assume(resulting_size>=0 && resulting_size<size);
    __ZANDRIC_is_zero_string(str)=!error;
    __ZANDRIC_zero_string_length(str)=resulting_size;
  }
  #else
  if(size>0)
  {
    int length;
    int i;
    __ZANDRIC_assume(length>=0 && length<size);
    for(i=0; i<length; i++)
    {
      char c;
      str[i]=c;
    }
    str[length]=0;
  }
  #endif
  return error?0:str;
}

)"},
{"c::fread", "\n" STDIO_H R"(inline size_t fread(void *ptr, size_t size, size_t nitems, FILE *stream)
{
  __ZANDRIC_HIDE:;
  size_t nread;
  size_t bytes;
  size_t i;
  FILE contents=*stream;
  __ZANDRIC_assume(nread<=nitems);
  bytes=nread*size;
  for(i=0; i<bytes; i++)
  {
    char c;
    ((char *)ptr)[i]=c;
  }
  return nread;
}

)"},
{"c::feof", UNCONSTRAINED_STREAM_RESULT("int feof(FILE *stream)", "int")},
{"c::ferror", UNCONSTRAINED_STREAM_RESULT("int ferror(FILE *stream)", "int")},
{"c::fileno", UNCONSTRAINED_STREAM_RESULT("int fileno(FILE *stream)", "int")},
{"c::fputs", "\n" STDIO_H R"(inline int fputs(const char *s, FILE *stream)
{
  __ZANDRIC_HIDE:;
  int return_value;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(s),
    "fputs zero-termination of 1st argument");
  #endif
  FILE contents=*stream;
  return return_value;
}

)"},
{"c::fflush", "\n" STDIO_H R"(inline int fflush(FILE *stream)
{
  __ZANDRIC_HIDE:;
  int return_value;
  if(stream!=0)
  {
    FILE contents=*stream;
  }
  return return_value;
}

)"},
{"c::fpurge", UNCONSTRAINED_STREAM_RESULT("int fpurge(FILE *stream)", "int")},
{"c::read", "\n" UNISTD_H R"(inline ssize_t read(int fildes, void *buf, size_t nbyte)
{
  __ZANDRIC_HIDE:;
  ssize_t nread;
  ssize_t i;
  __ZANDRIC_assume(nread>=-1 && nread<=(ssize_t)nbyte);
  for(i=0; i<nread; i++)
  {
    char c;
    ((char *)buf)[i]=c;
  }
  return nread;
}

)"},
{"c::fgetc", CHARACTER_READ("int fgetc(FILE *stream)", "  FILE contents=*stream;\n")},
{"c::getc", CHARACTER_READ("int getc(FILE *stream)", "  FILE contents=*stream;\n")},
{"c::getchar", CHARACTER_READ("int getchar(void)", "")},
{"c::getw", UNCONSTRAINED_STREAM_RESULT("int getw(FILE *stream)", "int")},
{"c::fseek", UNCONSTRAINED_STREAM_RESULT("int fseek(FILE *stream, long offset, int whence)", "int")},
{"c::ftell", UNCONSTRAINED_STREAM_RESULT("long ftell(FILE *stream)", "long")},
{"c::rewind", "\n" STDIO_H R"(inline void rewind(FILE *stream)
{
  __ZANDRIC_HIDE:;
  FILE contents=*stream;
}

)"},
{"c::fwrite", "\n" STDIO_H R"(inline size_t fwrite(const void *ptr, size_t size, size_t nitems, FILE *stream)
{
  __ZANDRIC_HIDE:;
  size_t nwrite;
  FILE contents=*stream;
  __ZANDRIC_assume(nwrite<=nitems);
  return nwrite;
}

)"},

// absolute values and classification of floating-point numbers; the
// classification macros of math.h give way to the functions
{"c::abs", "\n" STDLIB_H R"(inline int abs(int i) { return __ZANDRIC_abs(i); }

)"},
{"c::labs", "\n" STDLIB_H R"(inline long int labs(long int i) { return __ZANDRIC_labs(i); }

)"},
{"c::fabs", "\n" MATH_H R"(inline double fabs(double d) { return __ZANDRIC_fabs(d); }

)"},
{"c::fabsl", "\n" MATH_H R"(inline long double fabsl(long double d) { return __ZANDRIC_fabsl(d); }

)"},
{"c::fabsf", "\n" MATH_H R"(inline float fabsf(float f) { return __ZANDRIC_fabsf(f); }

)"},
{"c::isfinite", R"(
#undef isfinite
inline int isfinite(double d) { return __ZANDRIC_isfinite(d); }

)"},
{"c::isinf", R"(
#undef isinf
inline int isinf(double d) { return __ZANDRIC_isinf(d); }

)"},
{"c::isnan", R"(
#undef isnan
inline int isnan(double d) { return __ZANDRIC_isnan(d); }

)"},
{"c::isnormal", R"(
#undef isnormal
inline int isnormal(double d) { return __ZANDRIC_isnormal(d); }

)"},
{"c::signbit", R"(
#undef signbit
inline int signbit(double d) { return __ZANDRIC_sign(d); }

)"},
{"c::__fpclassifyd", FPCLASSIFY("__fpclassifyd", "double")},
{"c::__fpclassifyf", FPCLASSIFY("__fpclassifyf", "float")},
{"c::__fpclassify", FPCLASSIFY("__fpclassify", "long double")},

// the rounding mode
{"c::fegetround", R"(
inline int fegetround(void) { return __ZANDRIC_rounding_mode; }

)"},
{"c::fesetround", R"(
inline int fesetround(int rounding_mode)
{
  __ZANDRIC_rounding_mode=rounding_mode;
  return 0;
}
)"},

// mutexes and read/write locks: the lock is a field of the lock object
{"c::pthread_mutex_init", "\n" PTHREAD_H R"(inline int pthread_mutex_init(
  pthread_mutex_t *mutex, const pthread_mutexattr_t *mutexattr)
{
  __ZANDRIC_HIDE:;
  __ZANDRIC_mutex_lock_field(*mutex)=0;
  return 0;
}

)"},
{"c::pthread_mutex_lock", "\n" PTHREAD_H R"(inline int pthread_mutex_lock(pthread_mutex_t *mutex)
{ __ZANDRIC_HIDE:
  __ZANDRIC_atomic_begin();
  __ZANDRIC_assume(!__ZANDRIC_mutex_lock_field(*mutex));
  __ZANDRIC_mutex_lock_field(*mutex)=1;
  __ZANDRIC_atomic_end();
  return 0; // we never fail
}

)"},
{"c::pthread_mutex_trylock", "\n" PTHREAD_H R"(inline int pthread_mutex_trylock(pthread_mutex_t *mutex)
{ __ZANDRIC_HIDE:
  __ZANDRIC_atomic_begin();
  if(__ZANDRIC_mutex_lock_field(*mutex))
  {
    __ZANDRIC_atomic_end();
    return 1;
  }
  __ZANDRIC_mutex_lock_field(*mutex)=1;
  __ZANDRIC_atomic_end();
  return 0;
}

)"},
{"c::pthread_mutex_unlock", "\n" PTHREAD_H R"(int pthread_mutex_unlock(pthread_mutex_t *mutex)
{ __ZANDRIC_HIDE:
  __ZANDRIC_assert(__ZANDRIC_mutex_lock_field(*mutex),
    "must hold lock upon unlock");
  __ZANDRIC_mutex_lock_field(*mutex)=0;
  return 0; // we never fail
}

)"},
{"c::pthread_mutex_destroy", "\n" PTHREAD_H R"(inline int pthread_mutex_destroy(pthread_mutex_t *mutex)
{ __ZANDRIC_HIDE:; return 0; }

)"},
{"c::pthread_exit", "\n" PTHREAD_H R"(inline void pthread_exit(void *value_ptr)
{ __ZANDRIC_HIDE:; __ZANDRIC_assume(0); }

)"},
{"c::pthread_rwlock_destroy", "\n" PTHREAD_H R"(inline int pthread_rwlock_destroy(pthread_rwlock_t *lock)
{ __ZANDRIC_HIDE:; return 0; }

)"},
{"c::pthread_rwlock_init", "\n" PTHREAD_H R"(inline int pthread_rwlock_init(pthread_rwlock_t *lock,
  const pthread_rwlockattr_t *attr)
{ __ZANDRIC_HIDE:
  __ZANDRIC_rwlock_field(*lock)=0;
  return 0;
}

)"},
{"c::pthread_rwlock_rdlock", "\n" PTHREAD_H R"(inline int pthread_rwlock_rdlock(pthread_rwlock_t *lock)
{ __ZANDRIC_HIDE:; return 0; }

)"},
{"c::pthread_rwlock_tryrdlock", "\n" PTHREAD_H R"(inline int pthread_rwlock_tryrdlock(pthread_rwlock_t *lock)
{ __ZANDRIC_HIDE:; return 0; }

)"},
{"c::pthread_rwlock_trywrlock", "\n" PTHREAD_H R"(inline int pthread_rwlock_trywrlock(pthread_rwlock_t *lock)
{ __ZANDRIC_HIDE:
  __ZANDRIC_atomic_begin();
  if(__ZANDRIC_rwlock_field(*lock))
  {
    __ZANDRIC_atomic_end();
    return 1;
  }
  __ZANDRIC_rwlock_field(*lock)=1;
  __ZANDRIC_atomic_end();
  return 0;
}

)"},
{"c::pthread_rwlock_unlock", "\n" PTHREAD_H R"(inline int pthread_rwlock_unlock(pthread_rwlock_t *lock)
{ __ZANDRIC_HIDE:
  __ZANDRIC_rwlock_field(*lock)=0;
  return 0;
}

)"},
{"c::pthread_rwlock_wrlock", "\n" PTHREAD_H R"(inline int pthread_rwlock_wrlock(pthread_rwlock_t *lock)
{ __ZANDRIC_HIDE:
  __ZANDRIC_atomic_begin();
  __ZANDRIC_assume(!__ZANDRIC_rwlock_field(*lock));
  __ZANDRIC_rwlock_field(*lock)=1;
  __ZANDRIC_atomic_end();
  return 0; // we never fail
}
)"},

// memory and strings
{"c::calloc", "\n" STDLIB_H R"(inline void *calloc(size_t nmemb, size_t size)
{
  __ZANDRIC_HIDE:;
  size_t total_size=nmemb*size;
  void *res=malloc(total_size);
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_is_zero_string(res)=1;
  __ZANDRIC_zero_string_length(res)=0;
  #else
  if(res!=0)
  {
    size_t i;
    for(i=0; i<total_size; i++)
      ((char *)res)[i]=0;
  }
  #endif
  return res;
}
)"},
{"c::strcpy", "\n" STRING_H R"(inline char *strcpy(char *dst, const char *src)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(src),
    "strcpy zero-termination of 2nd argument");
  __ZANDRIC_assert(__ZANDRIC_buffer_size(dst)>__ZANDRIC_zero_string_length(src),
    "strcpy buffer overflow");
  __ZANDRIC_is_zero_string(dst)=1;
  __ZANDRIC_zero_string_length(dst)=__ZANDRIC_zero_string_length(src);
  #else
  size_t i;
  for(i=0; src[i]!=0; i++)
    dst[i]=src[i];
  dst[i]=0;
  #endif
  return dst;
}

)"},
{"c::strncpy", "\n" STRING_H R"(inline char *strncpy(char *dst, const char *src, size_t n)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(src),
    "strncpy zero-termination of 2nd argument");
  __ZANDRIC_assert(__ZANDRIC_buffer_size(dst)>=n,
    "strncpy buffer overflow");
  __ZANDRIC_is_zero_string(dst)=__ZANDRIC_zero_string_length(src)<n;
  __ZANDRIC_zero_string_length(dst)=__ZANDRIC_zero_string_length(src);
  #else
  size_t i;
  for(i=0; i<n && src[i]!=0; i++)
    dst[i]=src[i];
  for(; i<n; i++)
    dst[i]=0;
  #endif
  return dst;
}

)"},
{"c::strcat", "\n" STRING_H R"(inline char *strcat(char *dst, const char *src)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  size_t new_size;
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(dst),
    "strcat zero-termination of 1st argument");
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(src),
    "strcat zero-termination of 2nd argument");
  new_size=__ZANDRIC_zero_string_length(dst)+__ZANDRIC_zero_string_length(src);
  __ZANDRIC_assert(__ZANDRIC_buffer_size(dst)>new_size,
    "strcat buffer overflow");
  __ZANDRIC_zero_string_length(dst)=new_size;
  #else
  size_t i=0, j=0;
  while(dst[i]!=0) i++;
  while(src[j]!=0)
  {
    dst[i]=src[j];
    i++;
    j++;
  }
  dst[i]=0;
  #endif
  return dst;
}

)"},
{"c::strncat", "\n" STRING_H R"(inline char *strncat(char *dst, const char *src, size_t n)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  size_t additional, new_size;
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(dst),
    "strncat zero-termination of 1st argument");
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(src) || __ZANDRIC_buffer_size(src)>=n,
    "strncat zero-termination of 2nd argument");
  additional=(n<__ZANDRIC_zero_string_length(src))?n:__ZANDRIC_zero_string_length(src);
  new_size=__ZANDRIC_zero_string_length(dst)+additional;
  __ZANDRIC_assert(__ZANDRIC_buffer_size(dst)>new_size,
    "strncat buffer overflow");
  __ZANDRIC_zero_string_length(dst)=new_size;
  #else
  size_t i=0, j=0;
  while(dst[i]!=0) i++;
  while(j<n && src[j]!=0)
  {
    dst[i]=src[j];
    i++;
    j++;
  }
  dst[i]=0;
  #endif
  return dst;
}

)"},
{"c::strcmp", "\n" STRING_H R"(inline int strcmp(const char *s1, const char *s2)
{
  __ZANDRIC_HIDE:;
  if(s1!=0 && s1==s2) return 0;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  int retval;
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(s1),
    "strcmp zero-termination of 1st argument");
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(s2),
    "strcmp zero-termination of 2nd argument");
  if(__ZANDRIC_zero_string_length(s1)!=__ZANDRIC_zero_string_length(s2))
    __ZANDRIC_assume(retval!=0);
  return retval;
  #else
  size_t i=0;
  unsigned char ch1, ch2;
  do
  {
    ch1=s1[i];
    ch2=s2[i];
    if(ch1<ch2) return -1;
    if(ch1>ch2) return 1;
    i++;
  }
  while(ch1!=0);
  return 0;
  #endif
}

)"},
{"c::strncmp", "\n" STRING_H R"(inline int strncmp(const char *s1, const char *s2, size_t n)
{
  __ZANDRIC_HIDE:;
  if(s1!=0 && s1==s2) return 0;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  int retval;
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(s1) || __ZANDRIC_buffer_size(s1)>=n,
    "strncmp zero-termination of 1st argument");
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(s2) || __ZANDRIC_buffer_size(s2)>=n,
    "strncmp zero-termination of 2nd argument");
  return retval;
  #else
  size_t i;
  unsigned char ch1, ch2;
  for(i=0; i<n; i++)
  {
    ch1=s1[i];
    ch2=s2[i];
    if(ch1<ch2) return -1;
    if(ch1>ch2) return 1;
    if(ch1==0) return 0;
  }
  return 0;
  #endif
}

)"},
{"c::strlen", "\n" STRING_H R"(inline size_t strlen(const char *s)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_is_zero_string(s), "strlen zero-termination");
  return __ZANDRIC_zero_string_length(s);
  #else
  size_t len=0;
  while(s[len]!=0) len++;
  return len;
  #endif
}

)"},
{"c::strdup", "\n" STRING_H STDLIB_H R"(inline char *strdup(const char *str)
{
  __ZANDRIC_HIDE:;
  size_t bufsz;
  bufsz=(strlen(str)+1)*sizeof(char);
  char *cpy=malloc(bufsz);
  if(cpy==((void *)0)) return 0;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assume(__ZANDRIC_buffer_size(cpy)==bufsz);
  #endif
  cpy=strcpy(cpy, str); 
  return cpy;
}

)"},
{"c::memcpy", "\n" STRING_H R"(inline void *memcpy(void *dst, const void *src, size_t n)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_buffer_size(src)>=n,
    "memcpy buffer overflow");
  __ZANDRIC_assert(__ZANDRIC_buffer_size(dst)>=n,
    "memcpy buffer overflow");
  if(__ZANDRIC_is_zero_string(src) && n>__ZANDRIC_zero_string_length(src))
  {
    __ZANDRIC_is_zero_string(dst)=1;
    __ZANDRIC_zero_string_length(dst)=__ZANDRIC_zero_string_length(src);
  }
  else if(!(__ZANDRIC_is_zero_string(dst) && n<=__ZANDRIC_zero_string_length(dst)))
    __ZANDRIC_is_zero_string(dst)=0;
  #else
  size_t i;
  for(i=0; i<n; i++)
    ((char *)dst)[i]=((const char *)src)[i];
  #endif
  return dst;
}

)"},
{"c::memset", "\n" STRING_H R"(inline void *memset(void *s, int c, size_t n)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_buffer_size(s)>=n,
    "memset buffer overflow");
  if(__ZANDRIC_is_zero_string(s) && n>__ZANDRIC_zero_string_length(s))
  {
    if(c==0)
      __ZANDRIC_zero_string_length(s)=0;
  }
  else if(c==0 && n>0)
  {
    __ZANDRIC_is_zero_string(s)=1;
    __ZANDRIC_zero_string_length(s)=0;
  }
  else if(n>0)
    __ZANDRIC_is_zero_string(s)=0;
  #else
  size_t i;
  for(i=0; i<n; i++)
    ((unsigned char *)s)[i]=(unsigned char)c;
  #endif
  return s;
}

)"},
{"c::memmove", "\n" STRING_H R"(inline void *memmove(void *dest, const void *src, size_t n)
{
  __ZANDRIC_HIDE:;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_buffer_size(src)>=n,
    "memmove buffer overflow");
  if(__ZANDRIC_is_zero_string(src) && n>__ZANDRIC_zero_string_length(src))
  {
    __ZANDRIC_is_zero_string(dest)=1;
    __ZANDRIC_zero_string_length(dest)=__ZANDRIC_zero_string_length(src);
  }
  else
    __ZANDRIC_is_zero_string(dest)=0;
  #else
  char *d=dest;
  const char *s=src;
  size_t i;
  if(d<s)
  {
    for(i=0; i<n; i++)
      d[i]=s[i];
  }
  else
  {
    for(i=n; i>0; i--)
      d[i-1]=s[i-1];
  }
  #endif
  return dest;
}

)"},
{"c::memcmp", "\n" STRING_H R"(inline int memcmp(const void *s1, const void *s2, size_t n)
{
  __ZANDRIC_HIDE:;
  int res;
  #ifdef __ZANDRIC_STRING_ABSTRACTION
  __ZANDRIC_assert(__ZANDRIC_buffer_size(s1)>=n,
    "memcmp buffer overflow of 1st argument");
  __ZANDRIC_assert(__ZANDRIC_buffer_size(s2)>=n,
    "memcmp buffer overflow of 2nd argument");
  #else
  const unsigned char *sc1=s1, *sc2=s2;
  res=0;
  for(; n!=0 && res==0; n--)
    res=(*sc1++)-(*sc2++);
  #endif
  return res;
}
)"},
{nullptr, nullptr}};

// clang-format on

std::string zandric_library_header()
{
  std::string header = "#line 1 \"<builtin-library>\"\n"
                       "#undef inline\n"
                       "void __ZANDRIC_atomic_begin();\n"
                       "void __ZANDRIC_atomic_end();\n";

  // Only the pthread models use the two field macros. They receive the lock object itself, as in
  // __ZANDRIC_mutex_lock_field(*mutex), and must expand to something assignable, because the
  // models both test and set the field through them.
  switch(config.ansi_c.platform)
  {
  // With this case, locking a mutex turns into an assumption that (*mutex).__data.__lock is zero,
  // followed by storing 1 in that same field.
  case configt::ansi_ct::I386_LINUX:
    // the read/write lock of this C library has no field __lock; the
    // writer count serves as the lock
    header += "#define __ZANDRIC_mutex_lock_field(a) ((a).__data.__lock)\n"
              "#define __ZANDRIC_rwlock_field(a) ((a).__data.__writers)\n";
    break;
  case configt::ansi_ct::I386_MACOS:
  case configt::ansi_ct::PPC_MACOS:
    // Both macros name the first element of __opaque. That causes no clash, since a mutex and a
    // read/write lock are separate objects of different types.
    header += "#define __ZANDRIC_mutex_lock_field(a) ((a).__opaque[0])\n"
              "#define __ZANDRIC_rwlock_field(a) ((a).__opaque[0])\n";
    break;
  // No field macros are defined for these two, which matters to the pthread models alone; the
  // other models do not mention them.
  case configt::ansi_ct::I386_WIN32:
  case configt::ansi_ct::NO_OS: break;
  }

  // Switches the string and memory models to their checking variant, which works on a recorded
  // length and buffer size and not on the characters. strcpy demands a buffer size greater than
  // the source length: size 4 holds a string of length 3, while length 4 fails because the
  // terminator needs a byte too. strncpy marks the target as terminated only if the source length
  // is below n, so length 3 with n 3 leaves it unterminated and n 4 does not. The define has to
  // come before the models, as they test it with #ifdef.
  if(config.ansi_c.string_abstraction)
    header += "#define __ZANDRIC_STRING_ABSTRACTION\n";

  return header;
}

// Supplies bodies for library functions that the program declares but does not define. It joins
// the matching models into one text, parses and type checks that text as a unit of its own, and
// merges the result into context. The program's symbols must already be in context and config must
// be set, since both decide what is selected and how it reads. Nothing is returned; a failure
// shows only in what the steps send to message_handler.
void add_zandric_library(contextt &context, message_handlert &message_handler)
{
  // With the library switched off, functions without a body stay that way, and no text is built.
  if(config.ansi_c.library == configt::ansi_ct::LIB_NONE)
    return;

  // The header goes first because the models rely on its macros and on the string abstraction
  // switch.
  std::string text = zandric_library_header();
  // The text is never empty because of the header, so a separate count has to tell whether a model
  // was added.
  unsigned count = 0;

  // The table carries no length; the null name in its last entry ends the walk, and that entry's
  // null text is never appended.
  for(const zandric_library_entryt *entry = zandric_library; entry->symbol_name != nullptr; entry++)
  {
    contextt::symbolst::const_iterator it = context.symbols.find(entry->symbol_name);
    // Two conditions rule an entry out: the program's table has no such symbol, or the symbol
    // already has a value. A program that declares strlen without defining it gets the model; one
    // with its own strlen keeps that body; one that never mentions strlen is spared the extra
    // text. The test asks only for a declaration, so a function that is declared but not called
    // can be selected as well.
    if(it == context.symbols.end() || it->second.value.is_not_nil())
      continue;

    text += entry->text;
    // Many models start with a preprocessor directive, which must begin on a line of its own; the
    // extra break guarantees that whatever the previous text ends with.
    text += '\n';
    count++;
  }

  // Without a selected model there is nothing to merge, so the front end is not run on the bare
  // header.
  if(count == 0)
    return;

  // the models form one more translation unit; its failures are
  // reported by the steps and leave the program's table as it is
  const std::string module = "<built-in-library>";
  std::istringstream in(text);
  // A language object of its own keeps the parse tree of the models apart from that of the
  // program.
  ansi_c_languaget language;
  // A result of true means failure, here and in the type check below, hence the early returns.
  if(language.parse(in, "", message_handler))
    return;

  // Checked against an empty table, the models see only the declarations from the header text and
  // from the system headers they include, not those of the program. The two sets of symbols meet
  // for the first time in the merge.
  contextt library_context;
  if(language.typecheck(library_context, module, message_handler))
    return;

  // The last step, and the only one that is handed the program's table to change. It uses the same
  // module name as the type check, and its result is not looked at because nothing follows that
  // depends on it.
  language.merge_context(context, library_context, message_handler, module);
}
