#pragma once
// What the message box says as the program ends with a failure. No SDL.
#include <string>
#include <string_view>

// The program's own lines (`transcript`, without the final line break), then, for a failure, the
// set's full name where there is one and what the failure means in plain words.
std::string EndingMessage(std::string_view transcript, int status, std::string_view setFullName);
