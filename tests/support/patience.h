#pragma once
// How many times longer than on a quick, idle machine the code under test may take here: the
// number in QRDECL_TEST_PATIENCE when set, else 6 in a sanitizer build (several times slower),
// else 2 (a loaded machine). Time-outs of waits are stretched by it; a wait still ends as soon
// as its state comes, so only a failing wait takes longer.
int Patience();
