// Notices in place of the embedded video players of services that wait for the visitor's
// consent. The player leaves the page until the service is accepted, from the notice's button
// or from the consent dialog, and then comes back as it was.
// The notices are the program's markup, made from its cookie texts when the site is built.
var dbg=false;
var ckieVideo={
	youtube:"",
	vimeo:""
};
var ckieVideoHeld=[];

// The service whose player a frame shows, by the address the video paragraphs give it.
function ckieVideoService(src){
	if(/^(https?:)?\/\/(www\.)?youtube\.com\/embed\//i.test(src))return "youtube";
	if(/^(https?:)?\/\/player\.vimeo\.com\/video\//i.test(src))return "vimeo";
	return "";
}

// A service waits for consent when the consent dialog lists it; the others play at once.
function ckieVideoWaits(s){
	return !!document.getElementById("cksw-"+s)&&!getCookieConsent(s);
}

function ckieVideoHold(frame,s){
	var box=document.createElement("div"),buttons,button;
	box.className="ckie-video ckie-video-"+s;
	box.innerHTML=ckieVideo[s];
	buttons=box.getElementsByTagName("button");
	if(buttons.length){
		button=buttons[buttons.length-1];
		button.setAttribute("type","button");
		button.onclick=function(){
			setCookieConsent(s,1);
			ckieVideoRefresh();
			return false;
		};
	}
	frame.parentNode.replaceChild(box,frame);
	ckieVideoHeld.push({frame:frame,box:box,service:s});
	if(dbg)console.log("video held: "+s);
}

function ckieVideoScan(){
	var frames=document.getElementsByTagName("iframe"),found=[],s,i;
	for(i=0;i<frames.length;i++)found.push(frames[i]);
	for(i=0;i<found.length;i++){
		s=ckieVideoService(found[i].getAttribute("src")||"");
		if(s&&ckieVideoWaits(s))ckieVideoHold(found[i],s);
	}
}

// Puts back the players of every service accepted since; the consent script calls it after
// each choice.
function ckieVideoRefresh(){
	var kept=[],held,i;
	for(i=0;i<ckieVideoHeld.length;i++){
		held=ckieVideoHeld[i];
		if(getCookieConsent(held.service)&&held.box.parentNode){
			held.box.parentNode.replaceChild(held.frame,held.box);
			if(dbg)console.log("video shown: "+held.service);
		}else kept.push(held);
	}
	ckieVideoHeld=kept;
}

// The dialog that lists the services comes after the players in the page.
if(document.readyState=="loading")document.addEventListener("DOMContentLoaded",ckieVideoScan);
else ckieVideoScan();
