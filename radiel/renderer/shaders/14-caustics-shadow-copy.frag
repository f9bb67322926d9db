// Caustics: the processed shadow image back into its target.
uniform sampler2DRect ImageBlurredHor;

void main()
{
    gl_FragColor = texture2DRect(ImageBlurredHor, gl_TexCoord[0].st);
}
