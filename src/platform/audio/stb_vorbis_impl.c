/* The OGG Vorbis decoder's implementation, compiled once for the audio loader. */
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#if defined(_WIN32)
#include <malloc.h> /* alloca */
#else
#include <alloca.h>
#endif
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The decoder's heap goes through here. It sizes its tables from the stream's headers, so a
   damaged header can ask for gigabytes: no real stream needs one block this large, and such a
   request fails like any failed allocation (the file counts as undecodable). Blocks are zeroed,
   so its clean-up of half-built tables never frees stray pointers, and each block is linked into
   a per-thread list, because on some errors the decoder forgets to free what it had. */
typedef struct DecoderBlock {
  struct DecoderBlock *prev, *next;
  size_t size, unused; /* keeps the payload 16-byte aligned */
} DecoderBlock;
static _Thread_local DecoderBlock* g_blocks = NULL;

static void* DecoderAlloc(size_t size) {
  if (size > ((size_t)32 << 20)) return NULL;
  DecoderBlock* b = (DecoderBlock*)calloc(1, sizeof(DecoderBlock) + size);
  if (!b) return NULL;
  b->size = size;
  b->next = g_blocks;
  if (g_blocks) g_blocks->prev = b;
  g_blocks = b;
  return b + 1;
}

static void DecoderFree(void* p) {
  if (!p) return;
  DecoderBlock* b = (DecoderBlock*)p - 1;
  if (b->prev)
    b->prev->next = b->next;
  else
    g_blocks = b->next;
  if (b->next) b->next->prev = b->prev;
  free(b);
}

static void* DecoderRealloc(void* p, size_t size) {
  void* q = DecoderAlloc(size);
  if (!q || !p) return q;
  size_t old = ((DecoderBlock*)p - 1)->size;
  memcpy(q, p, old < size ? old : size);
  DecoderFree(p);
  return q;
}

/* Frees whatever the decoder still holds on this thread; call once no stream is open. */
void VorbisReleaseLeftovers(void) {
  while (g_blocks) DecoderFree(g_blocks + 1);
}

#define malloc(size) DecoderAlloc(size)
#define free(p) DecoderFree(p)
#define realloc(p, size) DecoderRealloc(p, size)
#include <stb_vorbis.h>
