uniform int g_iHeight;
uniform int g_iFlag;
uniform int g_iTextureUsage;
uniform sampler2D g_objTexture;
varying vec4 Coord;
void main()
{
  if (g_iTextureUsage == 1) gl_FragData[0] = vec4(texture2D(g_objTexture, gl_TexCoord[0].xy));
  else gl_FragData[0] = vec4(gl_TexCoord[0].x, gl_TexCoord[0].y, 0.0, 1.0);
  gl_FragDepth = gl_FragCoord.z;
  if (((int(0.5 * (Coord.y / Coord.w + 1.0) * g_iHeight) % 2) + g_iFlag) % 2 == 1)
  {
    gl_FragData[0] = vec4(0.0, 0.0, 0.0, 0.0);
    gl_FragDepth += 10000.0;
  }
}
