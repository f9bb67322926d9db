// The subject part of observable API objects: registration, notification
// order, removal and the lifetime of the object and its observers.

#include "api/SubjectImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Kavem;

// An observer that records the calls it gets in a shared journal.
class RecordingObserver : public IObserver {
public:
    RecordingObserver(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}

    // Answers no interface at all: the output is nulled and the call refused, so a subject can
    // reach this observer only through the IObserver pointer it was registered with.
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // Only counts and never deletes, so the observers can be plain fixture members and their
    // counts can still be read after the last release. The count starts at 0 and so equals the
    // references held by others.
    uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
    uint32_t Release() override { return static_cast<uint32_t>(--references); }
    void OnUpdate(ISubject* subject, IMessage* message) override
    {
        // The name goes in before the hook runs, and lastSubject is set by then too: the removal
        // test's hook calls through lastSubject.
        journal_.push_back(name_);
        lastSubject = subject;
        lastMessage = message;
        if (onUpdate)
            onUpdate();
    }

    int references = 0;
    ISubject* lastSubject = nullptr;
    IMessage* lastMessage = nullptr;
    std::function<void()> onUpdate;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

// A diamond made through the subject template, counting its destruction.
class TestDiamond : public IKavemSubjectImpl<Diamond> {
public:
    explicit TestDiamond(int* destroyed) : destroyed_(destroyed) {}
    // The counter lies outside the object, so it can still be read once the object has deleted
    // itself.
    ~TestDiamond() override { ++*destroyed_; }

private:
    int* destroyed_;
};

// Owns one reference to the diamond, the one it is created with. TearDown gives it back while the
// observers are still alive, which matters because the dying diamond releases those still
// registered.
class SubjectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test that has given up the last reference itself sets diamond_ to null, and nothing is
        // released twice.
        if (diamond_)
            diamond_->Release();
    }

    // Declared ahead of the observers because they bind a reference to it when they are
    // constructed.
    std::vector<std::string> journal_;
    int destroyed_ = 0;
    TestDiamond* diamond_ = new TestDiamond(&destroyed_);
    RecordingObserver a_{"A", journal_};
    RecordingObserver b_{"B", journal_};
    RecordingObserver c_{"C", journal_};
};

TEST_F(SubjectTest, NullObserverIsIgnored)
{
    diamond_->AddObserver(nullptr);
    EXPECT_EQ(diamond_->observerCount(), 0);
    MessageScannedModelMoved* message = MessageScannedModelMoved::make();
    diamond_->UpdateAllObservers(nullptr, message);
    message->Release();
    EXPECT_TRUE(journal_.empty());
}

// Registration is not unique: an observer added twice holds two references and is told twice.
TEST_F(SubjectTest, SenderIsSkippedAndOthersToldPerRegistrationInOrder)
{
    diamond_->AddObserver(&b_);
    diamond_->AddObserver(&a_);
    diamond_->AddObserver(&c_);
    diamond_->AddObserver(&a_);
    diamond_->AddObserver(&b_);
    EXPECT_EQ(a_.references, 2);
    EXPECT_EQ(b_.references, 2);

    MessageDiamondWasChanged* message = MessageDiamondWasChanged::make(diamond_);
    diamond_->UpdateAllObservers(&a_, message);
    // The sequence is B, A, C, A, B. The sender A drops out at both of its places, which leaves B,
    // C, B.
    EXPECT_EQ(journal_, (std::vector<std::string>{"B", "C", "B"}));
    // Observers are told of the embedded subject and get the message as it is.
    EXPECT_EQ(b_.lastSubject, diamond_->subjectPart());
    EXPECT_EQ(b_.lastMessage, message);
    EXPECT_EQ(message->Release(), 0u);  // nobody kept a reference
}

// One removal call takes out both registrations of A, so its count falls from 2 to 0 while B keeps
// its one.
TEST_F(SubjectTest, RemoveObserverRemovesAndReleasesEveryRegistration)
{
    diamond_->AddObserver(&a_);
    diamond_->AddObserver(&b_);
    diamond_->AddObserver(&a_);
    diamond_->RemoveObserver(&a_);
    EXPECT_EQ(a_.references, 0);
    EXPECT_EQ(b_.references, 1);
    EXPECT_EQ(diamond_->observerCount(), 1);
    diamond_->RemoveObserver(&c_);  // not registered: nothing happens
    EXPECT_EQ(diamond_->observerCount(), 1);

    // With a null sender nobody is skipped, and a null message is accepted.
    diamond_->UpdateAllObservers(nullptr, nullptr);
    EXPECT_EQ(journal_, (std::vector<std::string>{"B"}));
}

// The walk must notice growth: the sequence holds only A when it starts, C is appended during A's
// call, and C is still reached in the same pass.
TEST_F(SubjectTest, ObserverAddedDuringNotificationIsTold)
{
    diamond_->AddObserver(&a_);
    a_.onUpdate = [this] {
        a_.onUpdate = nullptr;
        diamond_->AddObserver(&c_);
    };
    diamond_->UpdateAllObservers(nullptr, nullptr);
    EXPECT_EQ(journal_, (std::vector<std::string>{"A", "C"}));
}

// Each row: who is registered, and which observers the one told first
// removes (through the subject handed to it).
struct RemovalCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Letters from 'A' to 'C'; the letter minus 'A' is the index into the test's byName array.
    std::vector<char> removed;
};

class RemovalDuringUpdate : public SubjectTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalDuringUpdate, WalkStaysInsideTheSequence)
{
    diamond_->AddObserver(&a_);
    diamond_->AddObserver(&b_);
    diamond_->AddObserver(&c_);
    RecordingObserver* byName[] = {&a_, &b_, &c_};
    a_.onUpdate = [this, &byName] {
        a_.onUpdate = nullptr;
        for (char who : GetParam().removed)
            a_.lastSubject->RemoveObserver(byName[who - 'A']);
    };
    diamond_->UpdateAllObservers(nullptr, nullptr);
    // Stops the test here if nobody was told, since front() of an empty vector is undefined.
    ASSERT_FALSE(journal_.empty());
    EXPECT_EQ(journal_.front(), "A");
    // Nobody removed before being reached is told afterwards.
    for (size_t i = 1; i < journal_.size(); ++i)
        for (char who : GetParam().removed)
            EXPECT_NE(journal_[i], std::string(1, who));
    // Each observer was registered once, so removal must bring its count to 0, even for A, which
    // is released while its own OnUpdate is still running.
    for (char who : GetParam().removed)
        EXPECT_EQ(byName[who - 'A']->references, 0);
}

INSTANTIATE_TEST_SUITE_P(Removals, RemovalDuringUpdate,
                         ::testing::Values(RemovalCase{"Itself", {'A'}}, RemovalCase{"Next", {'B'}},
                                           RemovalCase{"Last", {'C'}}, RemovalCase{"All", {'A', 'B', 'C'}},
                                           RemovalCase{"LaterTwo", {'C', 'B'}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubjectTest, DestructionReleasesObserversWithoutTellingThem)
{
    diamond_->AddObserver(&a_);
    diamond_->AddObserver(&a_);
    diamond_->AddObserver(&b_);
    EXPECT_EQ(diamond_->AddRef(), 2u);
    EXPECT_EQ(diamond_->Release(), 1u);
    EXPECT_EQ(destroyed_, 0);
    EXPECT_EQ(diamond_->Release(), 0u);
    // Keeps TearDown from releasing the destroyed object.
    diamond_ = nullptr;
    EXPECT_EQ(destroyed_, 1);
    EXPECT_EQ(a_.references, 0);
    EXPECT_EQ(b_.references, 0);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(SubjectTest, QueryGuidOfObjectAndSubjectPart)
{
    void* out = nullptr;
    EXPECT_TRUE(diamond_->QueryGuid(IID_IRefCount, &out));
    EXPECT_EQ(out, static_cast<IRefCount*>(diamond_));
    EXPECT_TRUE(diamond_->QueryGuid(IID_ISubject, &out));
    EXPECT_EQ(out, static_cast<ISubject*>(diamond_));
    // The output still holds the pointer from the query before, so the null checked next proves
    // that a refused query clears it.
    EXPECT_FALSE(diamond_->QueryGuid(IID_IMessage, &out));
    EXPECT_EQ(out, nullptr);

    ISubject* part = diamond_->subjectPart();
    EXPECT_TRUE(part->QueryGuid(IID_ISubject, &out));
    EXPECT_EQ(out, part);
    ASSERT_TRUE(part->QueryGuid(IID_IRefCount, &out));
    // The part's count is the object's.
    auto* partCount = static_cast<IRefCount*>(out);
    // Four queries have succeeded by now, yet the count goes from 1 to 2 here: a successful query
    // takes no reference of its own.
    EXPECT_EQ(partCount->AddRef(), 2u);
    // Releasing through the object undoes the AddRef made through the part, leaving the one
    // reference TearDown gives back.
    EXPECT_EQ(diamond_->Release(), 1u);
}

TEST(ApiShells, DefaultOperationsAnswerNothing)
{
    int destroyed = 0;
    auto* diamond = new TestDiamond(&destroyed);
    EXPECT_EQ(diamond->getOptimizationDiamond(), nullptr);
    diamond->setOptimizationDiamond(nullptr);
    diamond->Release();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
