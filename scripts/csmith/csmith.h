/* The run-time header of csmith's programs, for the differential check:
 * found before csmith's own csmith.h (this folder comes first on the include
 * path), it keeps csmith's safe-math wrappers and types (random_inc.h) and
 * changes two things, the same for gcc and for marlcc:
 *
 * - the checksum of the globals is a multiply-and-add hash of each value,
 *   without the table of CRC-32 that the original fills in a loop of 2048
 *   steps before main's work begins;
 * - the end of main does not print the checksum but asserts it: with
 *   -DEXPECTED_CHECKSUM=v the program asserts checksum == v, and with
 *   -DCHECKSUM_DIFFERS as well, checksum != v. Without EXPECTED_CHECKSUM it
 *   prints "checksum = %X", as csmith's programs do (that is gcc's run).
 */
#ifndef DIFFERENTIAL_CSMITH_H
#define DIFFERENTIAL_CSMITH_H

#include <string.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

/* csmith's generic platform header prints the checksum; its two functions
 * are these instead */
#define PLATFORM_GENERIC_H

#ifdef EXPECTED_CHECKSUM
void assert(int);
#endif

static void platform_main_begin(void)
{
}

static void platform_main_end(uint32_t crc, int flag)
{
  (void)flag;
#if !defined(EXPECTED_CHECKSUM)
  printf("checksum = %X\n", crc);
#elif defined(CHECKSUM_DIFFERS)
  assert(crc != (uint32_t)EXPECTED_CHECKSUM);
#else
  assert(crc == (uint32_t)EXPECTED_CHECKSUM);
#endif
}

#define __STDC_LIMIT_MACROS
#include "random_inc.h"

static uint32_t crc32_context = 0xFFFFFFFFUL;

static void crc32_gentab(void)
{
}

/* both halves of the value, each multiplied in with an odd factor */
static void transparent_crc(uint64_t val, char *vname, int flag)
{
  (void)vname;
  (void)flag;
  crc32_context = (crc32_context ^ (uint32_t)val) * 0x01000193UL;
  crc32_context = (crc32_context ^ (uint32_t)(val >> 32)) * 0x01000193UL;
}

static void transparent_crc_bytes(char *ptr, int nbytes, char *vname, int flag)
{
  int i;
  (void)vname;
  (void)flag;
  for(i = 0; i < nbytes; i++)
    crc32_context = (crc32_context ^ (uint8_t)ptr[i]) * 0x01000193UL;
}

#endif
