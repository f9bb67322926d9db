// Caustics: a blur of ImageWithAlphaMask along (BlurDirX, BlurDirY) in
// pixels, as far as each pixel's defocus amount reaches. The alpha holds
// the defocus amount, or -(1 + amount) where the stone's shadow lies; it
// is kept as it is.
uniform sampler2DRect ImageWithAlphaMask;
uniform float BlurDirX;
uniform float BlurDirY;

float defocusOf(float a) { return a < 0.0 ? -a - 1.0 : a; }

void main()
{
    vec4 centre = texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st);
    vec2 step = vec2(BlurDirX, BlurDirY) * defocusOf(centre.a) * 0.5;
    vec3 sum = vec3(0.0);
    for (int i = -4; i <= 4; ++i)
        sum += texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st + step * float(i)).rgb;
    gl_FragColor = vec4(sum / 9.0, centre.a);
}
