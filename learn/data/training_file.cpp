#include "learn/data/training_file.h"

#include <cerrno>
#include <cstring>

#include "board/attack.h"
#include "board/board.h"
#include "board/position_fields.h"
#include "book/files/input_file.h"

bool OpenTrainingWriter(TrainingWriter& w, const std::string& path) {
    w.file = std::fopen(path.c_str(), "ab");
    w.failed = w.file == nullptr;
    return !w.failed;
}

void WriteRecords(TrainingWriter& w, const std::vector<TrainingRecord>& records) {
    if (!w.file) return;
    for (const TrainingRecord& r : records)
        if (std::fwrite(r.data(), 1, r.size(), w.file) != r.size()) w.failed = true;
}

bool CloseTrainingWriter(TrainingWriter& w) {
    if (w.file && std::fclose(w.file) != 0) w.failed = true;
    w.file = nullptr;
    return !w.failed;
}

bool OpenTrainingReader(TrainingReader& r, const std::string& path) {
    r.file = std::fopen(path.c_str(), "rb");
    return r.file != nullptr;
}

bool ReadRecord(TrainingReader& r, TrainingRecord& out) {
    return r.file && std::fread(out.data(), 1, out.size(), r.file) == out.size();
}

void CloseTrainingReader(TrainingReader& r) {
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
}

bool IsTrainablePosition(const TrainingPosition& p) {
    int kings[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const Square& s = p.squares[std::size_t(sq)];
        if (s.piece == KING) ++kings[s.color];
        if (s.piece == PAWN && (sq < 8 || sq >= 56)) return false;
    }
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return false;
    static thread_local Position probe;  // large, so not on the stack; the game's stays as it is
    PlaceFields(probe, p);
    return !InCheck(probe, p.side ^ 1);
}

bool StreamTrainingFile(const std::string& path, long long max_bytes,
                        const std::function<bool(const TrainingPosition&)>& each, RecordCounts& counts,
                        std::string& why) {
    const std::string problem = RegularFileProblem(path.c_str());
    TrainingReader reader;
    if (!problem.empty() || !OpenTrainingReader(reader, path)) {
        why = "cannot read " + path + ": " + (problem.empty() ? std::strerror(errno) : problem);
        return false;
    }
    TrainingRecord record;
    TrainingPosition p;
    bool going = true;
    while (going && (max_bytes < 0 || (counts.records + 1) * TRAINING_RECORD_BYTES <= max_bytes) &&
           ReadRecord(reader, record)) {
        ++counts.records;
        if (UnpackPosition(record, p) && IsTrainablePosition(p)) {
            going = each(p);
        } else {
            ++counts.skipped;
        }
    }
    const bool failed = std::ferror(reader.file);
    const int error = errno;
    CloseTrainingReader(reader);
    if (failed) why = "cannot read " + path + ": " + std::strerror(error);
    return !failed;
}

std::vector<TrainingPosition> ReadTrainingFile(const std::string& path, long long& skipped) {
    std::vector<TrainingPosition> positions;
    RecordCounts counts;
    std::string why;
    StreamTrainingFile(
        path, -1,
        [&](const TrainingPosition& p) {
            positions.push_back(p);
            return true;
        },
        counts, why);
    skipped = counts.skipped;
    return positions;
}
