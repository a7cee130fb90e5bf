#pragma once
// QEP_ADDRESS_SANITIZER is defined in a build under AddressSanitizer, which gcc and clang
// announce in different ways.
#if defined(__SANITIZE_ADDRESS__)
#define QEP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEP_ADDRESS_SANITIZER 1
#endif
#endif
