// Functions that do nothing, built into a library of their own: linked in, or shared
// like libOzmiraDev.so with the same flags. Called the way a getter is called, they
// measure what the call itself costs, apart from what the getter does.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Returns 0.0: the shape of a per-user getter.
__attribute__((visibility("default"))) double OzBenchEmptyUserGetter(int user);

// Writes nothing and returns 0: the shape of OZ_GetButtons, thirteen arguments.
__attribute__((visibility("default"))) int OzBenchEmptyButtons(
    unsigned char* b2, unsigned char* b1, unsigned char* b0, unsigned char* b5,
    unsigned char* centre, unsigned char* b3, unsigned char* b8, unsigned char* b7,
    unsigned char* b6, unsigned char* b9, unsigned char* b12, unsigned char* b15, int user);

// Writes nothing: the shape of OZ_GetClickWheel, nine arguments.
__attribute__((visibility("default"))) void OzBenchEmptyClickWheel(
    unsigned char* b0, unsigned char* b1, unsigned char* b2, unsigned char* b3, unsigned char* b4,
    int* wheel, unsigned char* b12, unsigned char* b15, int user);

#ifdef __cplusplus
}
#endif
