/*
 * Wraps a mixer device so that a test can read back the calls made on it and make chosen
 * operations fail. Wrapper methods turn their arguments into text and go through record, which
 * writes the journal line, looks for a refusal and only then forwards to the wrapped object.
 * Buffers, 3D sides and listeners obtained from the recorder are wrapped in turn and share one
 * Journal with its own mutex, so their lines form a single sequence. No audio output is attached,
 * and mix advances the mixer by hand.
 */
#include "platform/sound/RecordingSoundDevice.h"

#include "platform/sound/MixerDevice.h"

#include <cstdio>
#include <sstream>

namespace platform {
namespace sound {

namespace {

using Journal = RecordingSoundDevice::Journal;

// The classic locale keeps the decimal point a dot whatever the global locale is, so expected
// lines match on any machine. Default formatting gives six significant digits: 1.0f becomes "1",
// 0.25f "0.25" and 1234567.0f "1.23457e+06", so nearby values can read the same.
std::string number(float v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

std::string vector_text(const Vector3& v) { return number(v.x) + " " + number(v.y) + " " + number(v.z); }

// Writes the line and answers the refusal of the operation, if any.
bool refused(Journal& journal, const std::string& prefix, const std::string& operation, const std::string& arguments,
             Result& result) {
    // Covers the append and the lookup, and is released on return, before the wrapped call runs.
    // The journal's mutex is therefore not held while the mixer's lock is taken.
    std::lock_guard<std::mutex> lock(journal.mutex);
    // Written before the lookup, so refused calls appear in the journal too. Without arguments
    // there is no trailing space, as in "#0 stop".
    journal.calls.push_back(prefix + operation + (arguments.empty() ? "" : " " + arguments));
    // The key is the bare operation without the prefix. Refusing "set_position" therefore affects
    // the 3D sides of all buffers and the listener together.
    auto found = journal.refusals.find(operation);
    if (found == journal.refusals.end()) {
        return false;
    }
    result = found->second;
    return true;
}

// The common path of the wrapper methods. A refusal returns the stored result without running
// call, so the wrapped object keeps its state. Otherwise the wrapped object's own result is passed
// on, and the line does not show whether it was a failure.
template <class F>
Result record(Journal& journal, const std::string& prefix, const std::string& operation, const std::string& arguments,
              F&& call) {
    Result result = Result::Ok;
    if (refused(journal, prefix, operation, arguments, result)) {
        return result;
    }
    return call();
}

// Uses the fixed prefix "listener ", so the journal does not tell apart listeners obtained from
// different buffers.
class RecordingListener : public SoundListener {
public:
    RecordingListener(std::shared_ptr<SoundListener> inner, std::shared_ptr<Journal> journal)
        : inner_(std::move(inner)), journal_(std::move(journal)) {}

    Result set_position(const Vector3& v) override {
        return record(*journal_, "listener ", "set_position", vector_text(v), [&] { return inner_->set_position(v); });
    }
    Result set_velocity(const Vector3& v) override {
        return record(*journal_, "listener ", "set_velocity", vector_text(v), [&] { return inner_->set_velocity(v); });
    }
    Result set_orientation(const Vector3& front, const Vector3& top) override {
        return record(*journal_, "listener ", "set_orientation", vector_text(front) + " " + vector_text(top),
                      [&] { return inner_->set_orientation(front, top); });
    }
    Result set_distance_factor(float f) override {
        return record(*journal_, "listener ", "set_distance_factor", number(f),
                      [&] { return inner_->set_distance_factor(f); });
    }
    Result set_doppler_factor(float f) override {
        return record(*journal_, "listener ", "set_doppler_factor", number(f),
                      [&] { return inner_->set_doppler_factor(f); });
    }
    Result set_rolloff_factor(float f) override {
        return record(*journal_, "listener ", "set_rolloff_factor", number(f),
                      [&] { return inner_->set_rolloff_factor(f); });
    }
    Result get_parameters(ListenerParameters& p) override {
        // Nothing clears p beforehand, so after a refusal it still holds what the caller put
        // there.
        return record(*journal_, "listener ", "get_parameters", "", [&] { return inner_->get_parameters(p); });
    }

private:
    std::shared_ptr<SoundListener> inner_;
    std::shared_ptr<Journal> journal_;
};

// Takes over its buffer's prefix, so a 3D call reads like one on the buffer itself, for example
// "#0 set_min_distance 2.5".
class RecordingBuffer3D : public SoundBuffer3D {
public:
    RecordingBuffer3D(std::shared_ptr<SoundBuffer3D> inner, std::shared_ptr<Journal> journal, std::string prefix)
        : inner_(std::move(inner)), journal_(std::move(journal)), prefix_(std::move(prefix)) {}

    Result set_position(const Vector3& v) override {
        return record(*journal_, prefix_, "set_position", vector_text(v), [&] { return inner_->set_position(v); });
    }
    Result set_velocity(const Vector3& v) override {
        return record(*journal_, prefix_, "set_velocity", vector_text(v), [&] { return inner_->set_velocity(v); });
    }
    Result set_min_distance(float d) override {
        return record(*journal_, prefix_, "set_min_distance", number(d), [&] { return inner_->set_min_distance(d); });
    }
    Result set_max_distance(float d) override {
        return record(*journal_, prefix_, "set_max_distance", number(d), [&] { return inner_->set_max_distance(d); });
    }
    Result set_cone_angles(uint32_t inside, uint32_t outside) override {
        return record(*journal_, prefix_, "set_cone_angles", std::to_string(inside) + " " + std::to_string(outside),
                      [&] { return inner_->set_cone_angles(inside, outside); });
    }
    Result set_cone_orientation(const Vector3& v) override {
        return record(*journal_, prefix_, "set_cone_orientation", vector_text(v),
                      [&] { return inner_->set_cone_orientation(v); });
    }
    Result set_cone_outside_volume(int32_t v) override {
        return record(*journal_, prefix_, "set_cone_outside_volume", std::to_string(v),
                      [&] { return inner_->set_cone_outside_volume(v); });
    }
    Result set_mode(Mode3D mode) override {
        // The mode is written as its enum number, so renumbering Mode3D would change the lines
        // that tests expect.
        return record(*journal_, prefix_, "set_mode", std::to_string(static_cast<int>(mode)),
                      [&] { return inner_->set_mode(mode); });
    }
    Result get_parameters(Buffer3DParameters& p) override {
        return record(*journal_, prefix_, "get_parameters", "", [&] { return inner_->get_parameters(p); });
    }

private:
    std::shared_ptr<SoundBuffer3D> inner_;
    std::shared_ptr<Journal> journal_;
    std::string prefix_;
};

// prefix_ holds the number with a trailing space, such as "#2 ". The getters zero their outputs
// before calling record, so a refused getter leaves a fixed value instead of whatever the variable
// held.
class RecordingBuffer : public SoundBuffer {
public:
    RecordingBuffer(std::shared_ptr<SoundBuffer> inner, std::shared_ptr<Journal> journal, std::string prefix)
        : inner_(std::move(inner)), journal_(std::move(journal)), prefix_(std::move(prefix)) {}

    // Lets duplicate_sound_buffer unwrap the original, because the mixer device accepts only its
    // own buffer type.
    const std::shared_ptr<SoundBuffer>& inner() const { return inner_; }

    Result lock(uint32_t offset, uint32_t bytes, LockedRegion& region, uint32_t flags) override {
        // Cleared here as well, because a refused call never reaches the wrapped lock.
        region = LockedRegion{};
        // Shows the offset and size as the caller passed them and leaves out the flags. A lock of
        // the entire buffer may read "lock 0 0" although the whole buffer is handed out.
        return record(*journal_, prefix_, "lock", std::to_string(offset) + " " + std::to_string(bytes),
                      [&] { return inner_->lock(offset, bytes, region, flags); });
    }
    Result unlock(const LockedRegion& region) override {
        // Records the counts the caller hands back, which may be smaller than those that lock
        // granted.
        return record(*journal_, prefix_, "unlock",
                      std::to_string(region.first_bytes) + " " + std::to_string(region.second_bytes),
                      [&] { return inner_->unlock(region); });
    }
    Result play(uint32_t flags) override {
        return record(*journal_, prefix_, "play", std::to_string(flags), [&] { return inner_->play(flags); });
    }
    Result stop() override {
        return record(*journal_, prefix_, "stop", "", [&] { return inner_->stop(); });
    }
    Result set_current_position(uint32_t position) override {
        return record(*journal_, prefix_, "set_current_position", std::to_string(position),
                      [&] { return inner_->set_current_position(position); });
    }
    Result get_current_position(uint32_t& play, uint32_t& write) override {
        play = write = 0;
        return record(*journal_, prefix_, "get_current_position", "",
                      [&] { return inner_->get_current_position(play, write); });
    }
    Result get_status(uint32_t& status) override {
        status = 0;
        return record(*journal_, prefix_, "get_status", "", [&] { return inner_->get_status(status); });
    }
    Result set_volume(int32_t volume) override {
        return record(*journal_, prefix_, "set_volume", std::to_string(volume),
                      [&] { return inner_->set_volume(volume); });
    }
    Result get_volume(int32_t& volume) override {
        volume = 0;
        return record(*journal_, prefix_, "get_volume", "", [&] { return inner_->get_volume(volume); });
    }
    Result set_pan(int32_t pan) override {
        return record(*journal_, prefix_, "set_pan", std::to_string(pan), [&] { return inner_->set_pan(pan); });
    }
    Result get_pan(int32_t& pan) override {
        pan = 0;
        return record(*journal_, prefix_, "get_pan", "", [&] { return inner_->get_pan(pan); });
    }
    Result query_buffer_3d(std::shared_ptr<SoundBuffer3D>& buffer) override {
        buffer.reset();
        // The wrapped object arrives in a local pointer, so the caller never gets the bare 3D
        // side, whose calls would be missing from the journal. On failure the caller's pointer
        // stays null.
        std::shared_ptr<SoundBuffer3D> inner;
        const Result result =
            record(*journal_, prefix_, "query_buffer_3d", "", [&] { return inner_->query_buffer_3d(inner); });
        if (succeeded(result)) {
            buffer = std::make_shared<RecordingBuffer3D>(std::move(inner), journal_, prefix_);
        }
        return result;
    }
    // Works like query_buffer_3d, except that the new wrapper does not receive this buffer's
    // prefix.
    Result query_listener(std::shared_ptr<SoundListener>& listener) override {
        listener.reset();
        std::shared_ptr<SoundListener> inner;
        const Result result =
            record(*journal_, prefix_, "query_listener", "", [&] { return inner_->query_listener(inner); });
        if (succeeded(result)) {
            listener = std::make_shared<RecordingListener>(std::move(inner), journal_);
        }
        return result;
    }

private:
    std::shared_ptr<SoundBuffer> inner_;
    std::shared_ptr<Journal> journal_;
    std::string prefix_;
};

std::string hex(uint32_t v) {
    char text[16];
    // The longest result, "0xffffffff", needs 11 bytes with its terminator. Digits are lower case
    // and unpadded, so 192 gives "0xc0".
    std::snprintf(text, sizeof text, "0x%x", v);
    return text;
}

// Numbers the buffer and wraps it.
std::shared_ptr<SoundBuffer> wrap(Journal& journal, const std::shared_ptr<Journal>& shared,
                                  std::shared_ptr<SoundBuffer> inner) {
    int index;
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        // Numbers start at 0 and are taken only after a successful creation or duplication, so a
        // refused one leaves no gap.
        index = journal.next_buffer++;
        journal.calls.back() += " -> #" + std::to_string(index);
    }
    return std::make_shared<RecordingBuffer>(std::move(inner), shared, "#" + std::to_string(index) + " ");
}

} // namespace

// Members are initialised in the order of their declaration, so mixer_ has to stay declared before
// inner_, which is built from it. The device gets no output, so no audio thread is started.
RecordingSoundDevice::RecordingSoundDevice(uint32_t output_rate)
    : mixer_(std::make_shared<Mixer>(output_rate)),
      inner_(std::make_shared<MixerDevice>(mixer_)),
      journal_(std::make_shared<Journal>()) {}

// Returns a copy made under the lock, so the caller can go through it while further calls are
// recorded.
std::vector<std::string> RecordingSoundDevice::calls() const {
    std::lock_guard<std::mutex> lock(journal_->mutex);
    return journal_->calls;
}

// Drops only the lines. Refusals stay in force and the numbering goes on, so the buffer after #1
// is still #2.
void RecordingSoundDevice::clear_calls() {
    std::lock_guard<std::mutex> lock(journal_->mutex);
    journal_->calls.clear();
}

// A second refusal of the same operation replaces the first result. The name has to match exactly;
// an unknown one is stored without effect.
void RecordingSoundDevice::refuse(const std::string& operation, Result result) {
    std::lock_guard<std::mutex> lock(journal_->mutex);
    journal_->refusals[operation] = result;
}

void RecordingSoundDevice::allow(const std::string& operation) {
    std::lock_guard<std::mutex> lock(journal_->mutex);
    journal_->refusals.erase(operation);
}

std::vector<int16_t> RecordingSoundDevice::mix(uint32_t frames) {
    // Two samples per frame; 512 frames give 1024 values. Widening first keeps the product from
    // wrapping in 32 bits where size_t is larger.
    std::vector<int16_t> output(size_t(frames) * 2);
    mixer_->mix(output.data(), frames);
    return output;
}

Result RecordingSoundDevice::set_cooperative_level(WindowHandle window, CooperativeLevel level) {
    return record(*journal_, "", "set_cooperative_level", std::to_string(static_cast<int>(level)),
                  [&] { return inner_->set_cooperative_level(window, level); });
}

Result RecordingSoundDevice::create_sound_buffer(const BufferDescription& description,
                                                 std::shared_ptr<SoundBuffer>& buffer) {
    buffer.reset();
    std::shared_ptr<SoundBuffer> inner;
    const Result result = record(*journal_, "", "create_sound_buffer",
                                 hex(description.flags) + " " + std::to_string(description.buffer_bytes),
                                 [&] { return inner_->create_sound_buffer(description, inner); });
    // A failed creation keeps its journal line, but without the " -> #" ending.
    if (succeeded(result)) {
        buffer = wrap(*journal_, journal_, std::move(inner));
    }
    return result;
}

Result RecordingSoundDevice::duplicate_sound_buffer(const std::shared_ptr<SoundBuffer>& original,
                                                    std::shared_ptr<SoundBuffer>& duplicate) {
    duplicate.reset();
    auto recorded = std::dynamic_pointer_cast<RecordingBuffer>(original);
    std::shared_ptr<SoundBuffer> inner;
    const Result result = record(*journal_, "", "duplicate_sound_buffer", "", [&] {
        // recorded is null if the original is null or did not come from a recorder. The original
        // is then passed on unchanged and the wrapped device decides; for null it answers
        // InvalidParam.
        return inner_->duplicate_sound_buffer(recorded ? recorded->inner() : original, inner);
    });
    if (succeeded(result)) {
        duplicate = wrap(*journal_, journal_, std::move(inner));
    }
    return result;
}

} // namespace sound
} // namespace platform
