// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace makepage {

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces every @NAME@ of the template by its value, in one pass: a value is never scanned
// for further names. Every name in the template must have a value and every value must be
// used, so a renamed placeholder cannot leave a page silently half-filled.
// Throws TemplateError naming the first such fault.
std::string FillTemplate(const std::string& text, const std::map<std::string, std::string>& values);

// Throws TemplateError when text would end the <script> or <style> element it is put in.
void CheckInlineable(const std::string& name, const std::string& text);

} // namespace makepage
