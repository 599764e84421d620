// Draws Tarn's application icon (a mountain lake under a night sky on a rounded square) and
// writes it as a 512 × 512 RGBA PNG. Run by hand when the icon changes:
//   g++ -O2 -std=c++20 tools/make_icon.cpp -lstb -o /tmp/make_icon && /tmp/make_icon resources/icon.png
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Color {
  float r, g, b, a;
};

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Signed distance to a rounded square centred in the canvas.
float rounded_square(float x, float y, float half, float radius) {
  float qx = std::fabs(x - 256) - (half - radius);
  float qy = std::fabs(y - 256) - (half - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Height of the mountain ridge (y of the outline) at x.
float ridge(float x) {
  float peak1 = 170 + std::fabs(x - 200) * 0.95f;
  float peak2 = 215 + std::fabs(x - 330) * 0.8f;
  return std::min({peak1, peak2, 300.0f});
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "icon.png";
  const int n = 512;
  std::vector<uint8_t> px(n * n * 4);
  const Color sky_top{0.10f, 0.13f, 0.22f, 1}, sky_low{0.22f, 0.33f, 0.52f, 1};
  const Color rock{0.16f, 0.19f, 0.25f, 1}, snow{0.90f, 0.93f, 0.97f, 1};
  const Color water_top{0.24f, 0.55f, 0.78f, 1}, water_deep{0.07f, 0.18f, 0.32f, 1};
  const float horizon = 300;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      Color c;
      if (fy < horizon) {
        c = mix(sky_top, sky_low, fy / horizon);
        float r = ridge(fx);
        if (fy > r) {
          c = rock;
          if (fy < r + 28 && fy < 235) c = mix(snow, rock, smooth(r + 14, r + 28, fy));
        }
        float dx = fx - 380, dy = fy - 110;  // the moon
        float d = std::sqrt(dx * dx + dy * dy);
        if (fy < r) c = mix(c, Color{0.97f, 0.93f, 0.78f, 1}, 1 - smooth(26, 28, d));
      } else {
        // The lake mirrors the ridge, darker with depth, with a few ripples.
        float my = 2 * horizon - fy;
        float r = ridge(fx);
        c = mix(water_top, water_deep, (fy - horizon) / (n - horizon));
        if (my > r) c = mix(c, rock, 0.55f);
        float ripple = std::sin(fy * 0.35f) * 0.5f + 0.5f;
        if (ripple > 0.93f && std::fabs(fx - 256) < 150 - (fy - horizon) * 0.4f) c = mix(c, snow, 0.25f);
      }
      float sd = rounded_square(fx, fy, 232, 96);
      float alpha = 1 - smooth(-1.0f, 1.0f, sd);
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
      p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
      p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
      p[3] = static_cast<uint8_t>(alpha * 255 + 0.5f);
    }
  }
  if (!stbi_write_png(out, n, n, 4, px.data(), n * 4)) {
    std::fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  return 0;
}
