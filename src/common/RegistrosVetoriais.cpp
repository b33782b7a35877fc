/*
 * On x86 builds, runs the AVX vzeroupper instruction only when the processor reports AVX. On other
 * architectures the function is empty.
 */
#include "common/RegistrosVetoriais.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace sisrep {

#if defined(__x86_64__) || defined(__i386__)
namespace {

__attribute__((target("avx"))) void ZeraMetadesAltas() {
    _mm256_zeroupper();
}

} // namespace

void LimpaRegistrosVetoriais() {
    if (__builtin_cpu_supports("avx"))
        ZeraMetadesAltas();
}
#else
void LimpaRegistrosVetoriais() {}
#endif

} // namespace sisrep
