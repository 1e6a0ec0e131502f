// SPDX-License-Identifier: MIT
#pragma once

// The whole greeting: the application's title and icon, Form1, the message loop. The exit code.
int RunGreeting(const char* program);
