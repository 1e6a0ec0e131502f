// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ClassRegistry.h"
#include "platform/Exceptions.h"
#include "platform/TApplication.h"
#include "platform/TControl.h"
#include "platform/TForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the components and handlers of a test form did, in order.
inline std::vector<std::string>& Log() {
    // A function-local static in an inline function gives one vector shared by each source file
    // that includes this header, built on the first call.
    static std::vector<std::string> log;
    return log;
}

// Components that write down their settings, loading and destruction.
template <class Base>
class Logged : public Base {
public:
    explicit Logged(std::string name) : Base(std::move(name)) {}
    ~Logged() override { Log().push_back("destroy " + this->Name()); }
    void ReadProperty(const platform::Property& p, const platform::HandlerResolver& r) override {
        // Logged before the throw below, so the failing property also shows up in the log.
        Log().push_back(this->Name() + "." + p.name);
        if (p.name == "Fail") {
            throw platform::EReadError("failed reading " + this->Name());
        }
        // Only a plain TControl base gets the property applied. With TComponent it is logged and
        // then dropped.
        if constexpr (std::is_same_v<Base, platform::TControl>) {
            Base::ReadProperty(p, r);
        }
    }
    void Loaded() override { Log().push_back("loaded " + this->Name()); }
};
using LoggedControl = Logged<platform::TControl>;
using LoggedComponent = Logged<platform::TComponent>;

// A form whose description and handlers a test supplies.
class TestForm : public platform::TForm {
public:
    TestForm() : TForm("TestForm") {}
    // Static because TestForm's constructor takes no arguments: a test fills in the description
    // and handlers before the form is created, and SetUp resets them for the next test.
    static inline platform::FormDescription description;
    static inline std::map<std::string, std::function<void(TestForm&)>> handlers;

protected:
    const platform::FormDescription& Description() const override { return description; }
    platform::TNotifyEvent MethodAddress(const std::string& name) override {
        // The name is looked up when the event fires, not when it is bound, so a handler added
        // later is still found. A name without an entry is only logged. The lambda holds this, so
        // the event must not be raised after the form is gone.
        return [this, name](platform::TObject*) {
            Log().push_back("handler " + name);
            if (auto h = handlers.find(name); h != handlers.end()) {
                h->second(*this);
            }
        };
    }
    void BindField(platform::TComponent& component) override {
        Log().push_back("bind " + component.Name());
    }
};

// A fresh application object per test, with boxes recorded instead of shown. The same on
// every backend.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log and the form's statics outlive a test, so they are emptied before the
        // application is made.
        Log().clear();
        TestForm::handlers.clear();
        TestForm::description = {};
        platform::RegisterComponentClass<LoggedControl>("TLoggedControl");
        platform::RegisterComponentClass<LoggedComponent>("TLoggedComponent");
        application_ = std::make_unique<platform::TApplication>();
        platform::Application = application_.get();
        application_->SetMessageBoxShower(
            [this](const platform::MessageBoxRequest& box) { boxes.push_back(box); });
    }
    void TearDown() override {
        // The object goes first and the global pointer second, so code run by the destructor still
        // finds platform::Application set.
        application_.reset();
        platform::Application = nullptr;
    }

    platform::TApplication& App() { return *application_; }
    std::vector<platform::MessageBoxRequest> boxes;

private:
    std::unique_ptr<platform::TApplication> application_;
};
