#pragma once

namespace sisrep {

/// Clears the upper halves of the AVX registers the calling thread inherited from the one that
/// started it; the program's workers call it first. After Qt's start-up they can be left dirty, and
/// then every SSE instruction (memmove, SQLite's doubles) runs at less than half speed on CPUs with
/// AVX-512: the customer ranking took 329 ms instead of 119 ms (bench_analise). Does nothing where
/// there is no AVX.
void LimpaRegistrosVetoriais();

} // namespace sisrep
