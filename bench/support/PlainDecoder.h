// A plain C decoder of a handset's button word, the floor of OZ_GetButtons: what any
// decoder must do (read the view, check the handset, load the word once, write each
// output asked for), written as C programmers write it, built into the library of the
// empty calls so that it is called as the library is.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The block it reads, set by the benchmark to the view OZ_Initialize returned.
__attribute__((visibility("default"))) void OzBenchSetPlainView(const void* view);

// OZ_GetButtons' arguments and result.
__attribute__((visibility("default"))) int OzBenchPlainButtons(
    unsigned char* b2, unsigned char* b1, unsigned char* b0, unsigned char* b5,
    unsigned char* centre, unsigned char* b3, unsigned char* b8, unsigned char* b7,
    unsigned char* b6, unsigned char* b9, unsigned char* b12, unsigned char* b15, int user);

#ifdef __cplusplus
}
#endif
