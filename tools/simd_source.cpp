/*
 * Parses a line-based text into a SimdData in one pass from top to bottom. readSimdSource cuts
 * comments, splits each line into words and hands them to Reader::line, which picks a handler by
 * the first word. The handlers share maps from names to record numbers, so a name has to be
 * defined on an earlier line than its use. A handler that rejects a line leaves its reason in
 * `why` and returns false, which ends the reading with path and line number put in front of the
 * reason.
 */
#include "tools/simd_source.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "tools/name_crc.h"

namespace tools {

namespace {

using Words = std::vector<std::string>;

// Accepts a word only if strtof consumes it to the end and the value is finite, so "1.5x", "inf"
// and an empty word fail and leave *out untouched.
bool number(const std::string& w, float* out) {
  char* end = nullptr;
  const float v = std::strtof(w.c_str(), &end);
  if (w.empty() || *end || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

struct Reader {
  SimdData* data;
  std::map<std::string, int32_t> shapes, bodies, joints;
  std::string why;
  bool root = false;

  // Returns false so that a caller can record the reason and leave in one statement; a later call
  // replaces an earlier reason.
  bool fail(const std::string& w) {
    why = w;
    return false;
  }
  // Reads `count` numbers starting at w[from]. `out` needs room for that many, and the numbers
  // before a bad one are already stored when it fails.
  bool floats(const Words& w, size_t from, size_t count, float* out) {
    if (w.size() < from + count) return fail("too few numbers");
    for (size_t k = 0; k < count; ++k)
      if (!number(w[from + k], &out[k])) return fail("not a number: " + w[from + k]);
    return true;
  }
  bool bodyRef(const std::string& name, int32_t* out) {
    const auto it = bodies.find(name);
    if (it == bodies.end()) return fail("no body named " + name);
    *out = it->second;
    return true;
  }
  // The names after the word `key` at w[at] up to the end, as controllers number bodies.
  bool bodyList(const Words& w, size_t at, const std::string& key, std::array<int32_t, 4>* out, int32_t* count) {
    if (at >= w.size() || w[at] != key) return fail("expected: " + key + " NAME...");
    *count = int32_t(w.size() - at - 1);
    if (*count < 1 || *count > 4) return fail("one to four names after " + key);
    for (int32_t k = 0; k < *count; ++k)
      if (!controllerBody(w[at + 1 + size_t(k)], &(*out)[size_t(k)])) return false;
    return true;
  }
  // Controllers number bodies one lower than records whatever the root body does, so with one they are shifted.
  bool controllerBody(const std::string& name, int32_t* out) {
    if (!bodyRef(name, out)) return false;
    // A root body takes up records 0 and 1, so the first named body is record 2 and becomes 1
    // here; without a root it is record 1 and stays 1.
    if (root) --*out;
    return true;
  }

  // Shapes are centred on the origin, so a cylinder of height 2 gets its base at y = -1. They are
  // numbered from 0, with no reserved record as bodies and joints have.
  bool shape(const Words& w) {
    if (w.size() < 3 || shapes.count(w[1])) return fail("expected a new shape name and a kind");
    float v[4];
    SimdShape s;
    if (w[2] == "sphere" && w.size() == 5 && floats(w, 3, 2, v)) s = simdSphere({0, 0, 0, 1}, v[0], v[1]);
    else if (w[2] == "box" && w.size() == 7 && floats(w, 3, 4, v)) s = simdBox({0, 0, 0, 1}, {v[0], v[1], v[2], 0}, v[3]);
    else if (w[2] == "cylinder" && w.size() == 6 && floats(w, 3, 3, v))
      s = simdCylinder({0, -v[1] / 2, 0, 1}, v[0], v[1], v[2]);
    else return fail("expected: shape NAME sphere R MASS | box HX HY HZ MASS | cylinder R H MASS");
    shapes[w[1]] = int32_t(data->shapes.size());
    data->shapes.push_back(s);
    return true;
  }

  bool body(const Words& w, bool isRoot) {
    if (w.size() < 6 || bodies.count(w[1]) || !shapes.count(w[2]))
      return fail("expected: body NAME SHAPE X Y Z [static] [axle BODY]");
    // More than the reserved record 0 means that a body has been read; a root coming later would
    // upset numbers already given out.
    if (isRoot && (root || data->bodies.size() > 1)) return fail("the root body comes once, before the bodies");
    SimdBody b;
    b.shape = shapes[w[2]];
    b.key = nameCrc(w[1]);
    if (!floats(w, 3, 3, b.position.data())) return false;
    for (size_t k = 6; k < w.size(); ++k) {
      if (w[k] == "static") {
        b.flags |= 0x1;
      } else if (w[k] == "axle" && k + 1 < w.size()) {
        int32_t record;
        // Only bodies from earlier lines are in the map, so a body cannot name itself as its axle.
        if (!bodyRef(w[++k], &record)) return false;
        b.axle = record - 1;  // stored as record number - 1 with or without a root body
      } else {
        return fail("unknown word " + w[k]);
      }
    }
    // The root fills the reserved record 0, and its name stays out of the map, so other lines
    // cannot refer to it.
    if (isRoot) {
      root = true;
      data->flags |= 0x2;
      data->bodies[0] = b;
      data->bodies.emplace_back();  // record 1 is not used
      return true;
    }
    bodies[w[1]] = int32_t(data->bodies.size());
    data->bodies.push_back(b);
    return true;
  }

  bool joint(const Words& w) {
    if (w.size() < 8 || joints.count(w[1])) return fail("expected: joint NAME TYPE BODYA|world BODYB X Y Z [PARAM...]");
    SimdJoint j;
    float type;
    // The type is parsed as a float, so a value such as 3.5 has to be turned away before the cast.
    if (!number(w[2], &type) || type < 0 || type > 23 || type != std::floor(type)) return fail("joint types are 0 to 23");
    j.type = int32_t(type);
    if (w[3] == "world") j.flags |= 0x1;
    else if (!bodyRef(w[3], &j.bodyA)) return false;
    if (!bodyRef(w[4], &j.bodyB) || !floats(w, 5, 3, j.anchorA.data())) return false;
    j.anchorB = j.anchorA;
    // The size check at the top keeps this unsigned subtraction from wrapping.
    if (w.size() - 8 > j.parameters.size()) return fail("at most 20 parameters");
    for (size_t k = 8; k < w.size(); ++k) {
      float p;
      if (!number(w[k], &p)) return fail("not a number: " + w[k]);
      // Parameters are kept as words, so this stores the float's bit pattern and not a converted
      // integer.
      j.parameters[k - 8] = simdRecord({p})[0];
    }
    // Joint record 0 is reserved, so the first joint is record 1 with order 0.
    j.order = int32_t(data->joints.size()) - 1;
    joints[w[1]] = int32_t(data->joints.size());
    data->joints.push_back(j);
    return true;
  }

  bool controller(const Words& w) {
    SimdController c;
    if (w.size() < 3 || !controllerBody(w[2], &c.body)) return fail("expected: " + w[0] + " NAME BODY ...");
    c.key = nameCrc(w[1]);
    if (w[0] == "gearbox") {
      // gearbox NAME BODY FINAL TORQUESCALE RATIO... drives BODY...
      c.type = 4;
      size_t end = 3;
      while (end < w.size() && w[end] != "drives") ++end;
      // `end` is the index of "drives", or the word count without it. With two ratios it is 7 and
      // end - 5 gives 2; seven ratios just fill v with its 2 + 7 numbers.
      if (end < 7 || end - 5 > 7) return fail("expected: gearbox NAME BODY FINAL TORQUESCALE RATIO... (2 to 7 ratios)");
      float v[9];
      if (!floats(w, 3, end - 3, v)) return false;
      c.gearbox.finalDrive = v[0];
      c.gearbox.torqueScale = v[1];
      c.gearbox.gears = int32_t(end - 5);
      for (int32_t g = 0; g < c.gearbox.gears; ++g) c.gearbox.ratios[size_t(g)] = v[2 + g];
      c.gearbox.gear = 1;
      c.gearbox.bias = 1;
      for (auto& a : c.gearbox.axles) a = {1, 0, 0, 1};
      if (!bodyList(w, end, "drives", &c.gearbox.bodies, &c.gearbox.bodyCount)) return false;
    } else if (w[0] == "steering") {
      // steering NAME BODY ANGLE RATE wheels JOINT...
      c.type = 5;
      float v[2];
      if (w.size() < 7 || w[5] != "wheels" || !floats(w, 3, 2, v))
        return fail("expected: steering NAME BODY ANGLE RATE wheels JOINT...");
      c.steering.anglePerInput = v[0];
      c.steering.maxRate = v[1];
      c.steering.flags = v[1] > 0 ? 0x1 : 0;
      c.steering.entryCount = int32_t(w.size() - 6);
      // Checked before the loop because entries has only four elements.
      if (c.steering.entryCount > 4) return fail("at most four steered wheels");
      for (size_t k = 6; k < w.size(); ++k) {
        const auto it = joints.find(w[k]);
        if (it == joints.end()) return fail("no joint named " + w[k]);
        // Joint record numbers are stored as they are; the shift for a root body applies to bodies
        // only.
        c.steering.entries[k - 6] = it->second;
      }
    } else {
      // brake NAME BODY GAIN brakes BODY...
      c.type = 6;
      float gain;
      if (w.size() < 6 || w[4] != "brakes" || !floats(w, 3, 1, &gain)) return fail("expected: brake NAME BODY GAIN brakes BODY...");
      c.brake.gain = gain;
      c.brake.referenceBody = c.body;
      for (auto& a : c.brake.axles) a = {1, 0, 0, 1};
      if (!bodyList(w, 4, "brakes", &c.brake.bodies, &c.brake.bodyCount)) return false;
    }
    data->controllers.push_back(c);
    return true;
  }

  bool line(const Words& w) {
    if (w[0] == "system") {
      static const std::map<std::string, int32_t> kinds = {{"rigid", 0}, {"biped", 1}, {"drag", 2}};
      if (w.size() != 2 || !kinds.count(w[1])) return fail("expected: system rigid|biped|drag");
      data->systemType = kinds.at(w[1]);
      return true;
    }
    if (w[0] == "shape") return shape(w);
    if (w[0] == "rootbody") return body(w, true);
    if (w[0] == "body") return body(w, false);
    if (w[0] == "joint") return joint(w);
    if (w[0] == "gearbox" || w[0] == "steering" || w[0] == "brake") return controller(w);
    return fail("unknown line " + w[0]);
  }
};

}  // namespace

bool readSimdSource(const std::string& path, SimdData* data, std::string* error) {
  std::ifstream in(path);
  // An unreadable file leaves *data as it was, while a bad line leaves it holding the records read
  // so far.
  if (!in) {
    if (error) *error = path + ":0: cannot be read";
    return false;
  }
  *data = SimdData{};
  data->bodies.resize(1);  // record 0 never becomes a member
  data->joints.resize(1);  // nor does joint record 0
  Reader r{data, {}, {}, {}, {}};
  std::string raw;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    const size_t hash = raw.find('#');
    std::stringstream words(hash == std::string::npos ? raw : raw.substr(0, hash));
    Words w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (!r.line(w)) {
      if (error) *error = path + ":" + std::to_string(lineNo) + ": " + r.why;
      return false;
    }
  }
  if (data->shapes.empty() || data->bodies.size() < 2) {
    if (error) *error = path + ":0: simulation data needs a shape and a body";
    return false;
  }
  return true;
}

}  // namespace tools
