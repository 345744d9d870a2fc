/*
 * A function-local static, built on the first call and returned by every later one.
 */
#include "model/ProgramBank.h"

ProgramBankArray& ProgramBank() {
    static ProgramBankArray bank;
    return bank;
}
