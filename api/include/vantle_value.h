/* The value record that crosses the public interface: the engine's variant of 16 bytes, a type
   word, a units word and an 8-byte payload. A fresh record is all zeros (undefined). Records
   are owned by the caller; the value functions read and change them. */
#ifndef VANTLE_VALUE_H
#define VANTLE_VALUE_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VantleValue {
    unsigned int t;       /* type: 0 undefined, 1 null, 2 bool, 3 integer, 4 float, 5 string, ... */
    unsigned int u;       /* units */
    unsigned long long d; /* payload */
} VantleValue;

#ifdef __cplusplus
}
#endif

#endif
