/*
 * Holds the browser script of a colour dialog as one constant text and hands it out by reference.
 * The script keeps the colour in form fields: R, G and B, H (0 to 360), S and V (0 to 100), the
 * "#rrggbb" text, and the initial R, G and B. yrColorDialogInitRGB clamps the channels to 0 to
 * 255, stores them as current and initial, draws every canvas and shows the dialog, moved up 280
 * or left 380 pixels when it would cross the page's edge and there is room on the other side.
 * BtnOk and BtnCancel hide it and copy the hex text into a result field, Cancel after restoring
 * the initial colour.
 */
#include "framework/yrcolorscript.h"

namespace {

// Sizes of the canvases: the square of saturation and value and the hue bar
// are 202 pixels high, the old and new colour fields 80 by 20.
const char kScript[] = R"JS(
function yrField(id)
{
  return document.getElementById(id);
}
function yrFieldNumber(id)
{
  var number = parseInt(yrField(id).value, 10);
  return isNaN(number) ? 0 : number;
}
function yrLimit(number, low, high)
{
  return Math.min(Math.max(number, low), high);
}
function yrRGBA(rgb)
{
  return "rgba(" + rgb[0] + "," + rgb[1] + "," + rgb[2] + ",1 )";
}
function yrCurrentRGB()
{
  return [yrFieldNumber("yr_ciR"), yrFieldNumber("yr_ciG"), yrFieldNumber("yr_ciB")];
}
function yrRGB2HSV(R, G, B)
{
  var r = R / 255, g = G / 255, b = B / 255;
  var max = Math.max(r, g, b), min = Math.min(r, g, b);
  var h = 0;
  if (max != min)
  {
    if (max == r) h = 60 * (0 + (g - b) / (max - min));
    else if (max == g) h = 60 * (2 + (b - r) / (max - min));
    else h = 60 * (4 + (r - g) / (max - min));
    if (h < 0) h += 360;
  }
  var s = max == 0 ? 0 : (max - min) / max;
  return [Math.trunc(h), Math.trunc(s * 100), Math.trunc(max * 100)];
}
function yrHSV2RGB(H, S, V)
{
  if (H > 360) H -= 360;
  if (H < 0) H += 360;
  S = yrLimit(S, 0, 100) / 100;
  V = yrLimit(V, 0, 100) / 100;
  var sector = Math.floor(H / 60);
  var f = H / 60 - sector;
  var p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - S * (1 - f));
  var rgb;
  switch (sector)
  {
    case 1: rgb = [q, V, p]; break;
    case 2: rgb = [p, V, t]; break;
    case 3: rgb = [p, q, V]; break;
    case 4: rgb = [t, p, V]; break;
    case 5: rgb = [V, p, q]; break;
    default: rgb = [V, t, p]; break;
  }
  return [Math.trunc(rgb[0] * 255), Math.trunc(rgb[1] * 255), Math.trunc(rgb[2] * 255)];
}
function yrNumber2DblHex(number, width)
{
  if (width === undefined) width = 2;
  var text = Number(number).toString(16).toLowerCase();
  while (text.length < width) text = "0" + text;
  return text;
}
function yrRGB2HTMLhex(r, g, b)
{
  return yrNumber2DblHex(r) + yrNumber2DblHex(g) + yrNumber2DblHex(b);
}
function yrFillCanvas(id, rgb)
{
  var context = yrField(id).getContext("2d");
  context.fillStyle = yrRGBA(rgb);
  context.fillRect(0, 0, 80, 20);
}
function yrLine(context, colour, fromX, fromY, toX, toY)
{
  context.strokeStyle = colour;
  context.beginPath();
  context.moveTo(fromX, fromY);
  context.lineTo(toX, toY);
  context.stroke();
}
function FillRGBHTML()
{
  var rgb = yrCurrentRGB();
  yrField("yr_ciHTML").value = "#" + yrRGB2HTMLhex(rgb[0], rgb[1], rgb[2]);
}
function PaintSelectedColor()
{
  yrFillCanvas("myCanvas2tn", yrCurrentRGB());
}
function FillOldColor()
{
  yrFillCanvas("myCanvas2to", yrCurrentRGB());
  PaintSelectedColor();
}
function FillColorDialogRGB()
{
  var rgb = yrHSV2RGB(yrFieldNumber("yr_ciH"), yrFieldNumber("yr_ciS"), yrFieldNumber("yr_ciV"));
  yrField("yr_ciR").value = rgb[0];
  yrField("yr_ciG").value = rgb[1];
  yrField("yr_ciB").value = rgb[2];
  FillRGBHTML();
  PaintSelectedColor();
}
function FillColorDialogHSV()
{
  var rgb = yrCurrentRGB();
  var hsv = yrRGB2HSV(rgb[0], rgb[1], rgb[2]);
  yrField("yr_ciH").value = hsv[0];
  yrField("yr_ciS").value = hsv[1];
  yrField("yr_ciV").value = hsv[2];
}
function yrPaintColorSquare(H)
{
  var context = yrField("myCanvas0").getContext("2d");
  context.clearRect(0, 0, 202, 202);
  for (var i = 0; i <= 100; i++)
  {
    for (var j = 0; j <= 100; j++)
    {
      context.fillStyle = yrRGBA(yrHSV2RGB(H, j, i));
      context.fillRect(2 * i, 200 - 2 * j, 2, 2);
    }
  }
}
function yrPaintColorSquareA()
{
  yrPaintColorSquare(yrFieldNumber("yr_ciH"));
}
function yrsmallHLine()
{
  var context = yrField("myCanvas1t").getContext("2d");
  var y = 202 - yrFieldNumber("yr_ciH") / 360 * 202;
  context.clearRect(0, 0, 20, 202);
  yrLine(context, "#009900", 0, y, 20, y);
}
function yrSVCross()
{
  var context = yrField("myCanvas0t").getContext("2d");
  var y = 202 - yrFieldNumber("yr_ciS") / 100 * 202;
  var x = yrFieldNumber("yr_ciV") / 100 * 202;
  context.clearRect(0, 0, 202, 202);
  yrLine(context, "#BBBBBB", 0, y, 202, y);
  yrLine(context, "#BBBBBB", x, 0, x, 202);
}
function SmallColorBar()
{
  var context = yrField("myCanvas1").getContext("2d");
  for (var j = 0; j <= 202; j++)
  {
    context.fillStyle = yrRGBA(yrHSV2RGB(360 * j / 202, 100, 100));
    context.fillRect(0, 202 - j, 20, 1);
  }
}
function yrClickPosition(canvas, event)
{
  var rect = canvas.getBoundingClientRect();
  return [event.clientX - rect.left, event.clientY - rect.top];
}
function yrgetMousePos(canvas, event)
{
  var y = yrClickPosition(canvas, event)[1];
  var H = Math.trunc(360 * (202 - y) / 202);
  yrPaintColorSquare(H);
  yrField("yr_ciH").value = H;
  yrsmallHLine();
  yrSVCross();
  FillColorDialogRGB();
}
function yrgetMousePos1(canvas, event)
{
  var position = yrClickPosition(canvas, event);
  yrField("yr_ciS").value = Math.trunc(100 * (202 - position[1]) / 202);
  yrField("yr_ciV").value = Math.trunc(100 * position[0] / 202);
  FillColorDialogRGB();
  yrSVCross();
  PaintSelectedColor();
}
function yrDrawAll()
{
  FillOldColor();
  FillRGBHTML();
  FillColorDialogHSV();
  yrPaintColorSquareA();
  SmallColorBar();
  yrsmallHLine();
  yrSVCross();
  PaintSelectedColor();
}
function backInitColor()
{
  yrField("yr_ciR").value = yrFieldNumber("yr_ciRinit");
  yrField("yr_ciG").value = yrFieldNumber("yr_ciGinit");
  yrField("yr_ciB").value = yrFieldNumber("yr_ciBinit");
  yrDrawAll();
}
function yrHideColorDialog()
{
  yrField("yrColorDialog").style.visibility = "hidden";
}
function BtnOk()
{
  yrHideColorDialog();
  yrField("yr_ciCOk").value = yrField("yr_ciHTML").value;
  return true;
}
function BtnCancel()
{
  backInitColor();
  yrHideColorDialog();
  yrField("yr_ciCCncl").value = yrField("yr_ciHTML").value;
  return true;
}
function yrColorDialogInitRGB(R, G, B, whereX, whereY, callback)
{
  var rgb = [yrLimit(R, 0, 255), yrLimit(G, 0, 255), yrLimit(B, 0, 255)];
  var names = ["R", "G", "B"];
  for (var i = 0; i < 3; i++)
  {
    yrField("yr_ci" + names[i]).value = rgb[i];
    yrField("yr_ci" + names[i] + "init").value = rgb[i];
  }
  yrField("yr_ciCallback").value = callback;
  yrDrawAll();
  var top = whereY, left = whereX;
  if (whereY + 280 > document.body.offsetHeight && whereY - 280 > 0) top = whereY - 280;
  if (whereX + 380 > document.body.offsetWidth && whereX - 380 > 0) left = whereX - 380;
  var dialog = yrField("yrColorDialog");
  dialog.style.top = top + "px";
  dialog.style.left = left + "px";
  dialog.style.visibility = "visible";
}
function yrListen(id, handler)
{
  var canvas = yrField(id);
  if (canvas) canvas.addEventListener("click", function (event) { handler(canvas, event); }, false);
}
yrListen("myCanvas1t", yrgetMousePos);
yrListen("myCanvas2to", backInitColor);
yrListen("myCanvas0t", yrgetMousePos1);
)JS";

}  // namespace

// Clicks reach the script through the canvases whose ids end in t: on the hue bar the height picks
// the hue, H = trunc(360 * (202 - y) / 202), so y = 101 gives 180; on the square the height picks
// S and the left offset V, so x = 101, y = 0 gives S 100, V 50; a click on the old colour field
// restores the initial one. Each click recomputes R, G and B from H, S and V. Handlers attach only
// to canvases present when the script runs, and a field that is not a number counts as 0.
const std::string& yr_color_dialog_script() {
  // Built from the constant on the first call (a local static, whose initialisation C++ makes
  // thread-safe) and kept until the program ends, so the reference stays valid. Inside the script,
  // conversions truncate rather than round: RGB 255,128,0 gives H 30, S 100, V 100, and HSV
  // 30,100,100 gives back 255,127,0. Hue 360 falls in sector 6, which the default case treats like
  // sector 0, giving red.
  static const std::string script = kScript;
  return script;
}
